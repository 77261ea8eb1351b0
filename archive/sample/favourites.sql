-- Saved favourites that between them show every kind of slot.

INSERT INTO items (id, parent_id, name, description, is_group, read_only, icon_id) VALUES
    (20, 3, 'Engineering', 'Shared by the process engineers', 1, 0, 1),
    (30, 3, 'Shift Overview', 'Steam, alarms and live values at a glance', 0, 0, 2),
    (31, 20, 'Boiler Trends', 'How the boiler follows the load', 0, 0, 2),
    (32, 20, 'Alarm Review', 'All alarms of the last day', 0, 0, 2),
    (33, 20, 'Live Values', 'Controlled values and their setpoints', 0, 0, 2),
    (34, 3, 'Production Reports', 'Batches, the shift report and the procedures', 0, 0, 2),
    (35, 20, 'Scratch Pad', 'For trying things out', 0, 0, 2),
    (36, 3, 'Energy Watch', 'What the site spends on energy', 0, 0, 2);

INSERT INTO favourite_attributes
SELECT column1, id, column2, name, description
FROM (VALUES
    (30, 1, 101), (30, 2, 102), (30, 3, 150), (30, 4, 151), (30, 5, 152), (30, 6, 1), (30, 7, 3), (30, 8, 5),
    (31, 1, 101), (31, 2, 102), (31, 3, 103),
    (32, 1, 150), (32, 2, 151), (32, 3, 152), (32, 4, 153), (32, 5, 154),
    (33, 1, 1), (33, 2, 40), (33, 3, 5), (33, 4, 42),
    (34, 1, 195), (34, 2, 200), (34, 3, 201),
    (36, 1, 112), (36, 2, 115))
JOIN attributes ON id = column3;

INSERT INTO favourite_parameters
SELECT item_id, attribute_id, 'Period', '1 Day' FROM favourite_attributes WHERE item_id = 32;
INSERT INTO favourite_parameters
SELECT item_id, attribute_id, 'Start', '=Now()-7d' FROM favourite_attributes WHERE item_id = 36;
INSERT INTO favourite_parameters
SELECT item_id, attribute_id, 'Period', '' FROM favourite_attributes WHERE item_id = 36;
