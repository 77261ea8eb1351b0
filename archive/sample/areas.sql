-- The read-only groups that hold the plant's attributes. sample_ids.h names the IDs in all these scripts.

INSERT INTO items (id, parent_id, name, description, icon_id) VALUES
    (1, NULL, 'Plant', 'The resin works at Riverside', 4),
    (2, NULL, 'Reports', 'Reports and links', 6),
    (10, 1, 'Boiler House', 'Gas-fired boiler and steam header', 5),
    (11, 1, 'Reactor', 'Batch reactor with its jacket and agitator', 5),
    (12, 1, 'Tank Farm', 'Feed and product storage', 5),
    (13, 1, 'Utilities', 'Power, cooling water and weather', 5),
    (14, 1, 'Production', 'Batch and downtime records', 5),
    (15, 1, 'Laboratory', 'Product quality', 5);

INSERT INTO item_properties VALUES
    (1, 'Site', 'Riverside'), (1, 'Commissioned', 1998),
    (10, 'Area code', 100), (10, 'Supervisor', 'M. Okafor'),
    (11, 'Area code', 200), (11, 'Supervisor', 'L. Brandt'),
    (12, 'Area code', 300), (13, 'Area code', 400), (15, 'Area code', 500);
