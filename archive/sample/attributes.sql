-- The attributes that the simulator does not drive, with their data.

CREATE TEMP VIEW created AS SELECT value AS time FROM settings WHERE name = 'sample_created';

INSERT INTO tags (id, name) VALUES
    (40, 'PC-101.SP'), (41, 'P-105.RUN'), (42, 'TC-201.SP'), (43, 'PRODUCT'), (152, 'XA-105'), (154, 'PDAH-303');

INSERT INTO attributes (id, item_id, name, description, format, data_type, icon_id, tag_id, record_table) VALUES
    (40, 10, 'Pressure Setpoint', 'What the steam pressure is held at', 1, 6, NULL, 40, NULL),
    (41, 10, 'Feed Pump Running', 'State of the duty feed pump', 1, 4, NULL, 41, NULL),
    (42, 11, 'Temperature Setpoint', 'What the reactor temperature is held at', 1, 6, NULL, 42, NULL),
    (43, 14, 'Current Product', 'The grade in the reactor', 1, 8, NULL, 43, NULL),
    (152, 10, 'Feed Pump Fault', 'The standby feed pump is not available', 5, 0, NULL, 152, NULL),
    (154, 12, 'Filter Blocked', 'High pressure drop over the transfer filter', 5, 0, NULL, 154, NULL),
    (190, 11, 'Temperature Profile', 'Reactor temperature over one batch', 2, 6, 7, 5, NULL),
    (195, 14, 'Batch Log', 'The latest batches', 3, 0, NULL, NULL, 'records_batches'),
    (196, 14, 'Downtime Log', 'Stoppages and their causes', 3, 0, NULL, NULL, 'records_downtime'),
    (200, 2, 'Shift Report', 'Hand-over sheet for one area and shift', 6, 0, NULL, NULL, NULL),
    (201, 2, 'Operating Procedures', 'What to do when an alarm comes', 7, 0, NULL, NULL, NULL);

UPDATE parameters SET value = '4 Hours' WHERE attribute_id = 190 AND name = 'Period';
INSERT INTO parameters VALUES
    (200, 1, 'Area', 8, 'Boiler House'), (200, 2, 'Shift', 8, 'Day'), (200, 3, 'From', 13, '=Now()-8h');

INSERT INTO attribute_properties SELECT id, 'Tag', name FROM tags WHERE id IN (40, 41, 42, 43, 152, 154);
INSERT INTO attribute_properties VALUES
    (40, 'Units', 'bar'), (42, 'Units', '°C'), (190, 'Tag', 'TT-201'), (190, 'Units', '°C'),
    (200, 'ReportTemplate', '/pages/shift-report'), (201, 'URL', '/pages/procedures');

INSERT INTO samples
SELECT column1, time - 7 * 86400000, column2
FROM created, (VALUES (40, 42.0), (41, 1), (42, 86.0), (43, 'Alkyd 40'));

-- Active, ended and acknowledged, in minutes ago.
INSERT INTO events
SELECT column1, time - column2 * 60000, time - column3 * 60000, time - column4 * 60000
FROM created, (VALUES
    (152, 420, 380, 410), (152, 300, 285, 260), (152, 190, 184, NULL), (152, 95, NULL, 70), (154, 25, NULL, NULL));

CREATE TABLE records_batches (Batch INTEGER, Product TEXT, StartDateTime DATETIME, Tonnes REAL, Passed BOOLEAN);
WITH RECURSIVE batch (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM batch WHERE n < 24)
INSERT INTO records_batches
SELECT 4100 + n, CASE n / 5 % 3 WHEN 0 THEN 'Polyester 12' WHEN 1 THEN 'Alkyd 40' ELSE 'Alkyd 55' END,
       time - ((25 - n) * 240 + n * 7 % 23) * 60000, (1160 + n * 53 % 97) / 100.0, n % 11 <> 0
FROM batch, created;

CREATE TABLE records_downtime (StartDateTime DATETIME, Unit TEXT, Minutes INTEGER, Cause TEXT);
INSERT INTO records_downtime
SELECT time - column1 * 60000, column2, column3, column4
FROM created, (VALUES
    (8710, 'Reactor', 95, 'Agitator seal replaced'),
    (7033, 'Tank Farm', 20, 'Waiting for a road tanker'),
    (5482, 'Boiler House', 48, 'Flame failure at low fire'),
    (3127, 'Reactor', 130, 'Wash-out for a change of grade'),
    (1544, 'Utilities', 12, 'Voltage dip'),
    (305, 'Boiler House', 15, NULL));

DROP VIEW created;
