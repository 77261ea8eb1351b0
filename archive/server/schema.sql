-- Times are milliseconds since 1970 in UTC. A column named "value" holds a number or a text, as it was given.

CREATE TABLE settings (name TEXT PRIMARY KEY, value NOT NULL);

-- Triggers of setup.cpp keep a name to at most 256 characters.
CREATE TABLE accounts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    is_group INTEGER NOT NULL DEFAULT 0,
    is_administrator INTEGER NOT NULL DEFAULT 0,
    password_hash TEXT
);

CREATE TABLE memberships (
    account_id INTEGER NOT NULL REFERENCES accounts ON DELETE CASCADE,
    group_id INTEGER NOT NULL REFERENCES accounts ON DELETE CASCADE,
    PRIMARY KEY (account_id, group_id)
) WITHOUT ROWID;

CREATE TABLE icons (id INTEGER PRIMARY KEY, image BLOB, selected_image BLOB, large_image BLOB);

CREATE TABLE items (
    id INTEGER PRIMARY KEY AUTOINCREMENT CHECK (id BETWEEN 1 AND 2147483647),
    parent_id INTEGER REFERENCES items ON DELETE CASCADE,
    name TEXT NOT NULL COLLATE NOCASE,
    description TEXT NOT NULL DEFAULT '',
    is_group INTEGER NOT NULL DEFAULT 1,
    read_only INTEGER NOT NULL DEFAULT 1,
    icon_id INTEGER,
    UNIQUE (parent_id, name)
);

CREATE TABLE item_properties (
    item_id INTEGER NOT NULL REFERENCES items ON DELETE CASCADE,
    name TEXT NOT NULL COLLATE NOCASE,
    value,
    PRIMARY KEY (item_id, name)
) WITHOUT ROWID;

CREATE TABLE item_permissions (
    item_id INTEGER NOT NULL REFERENCES items ON DELETE CASCADE,
    account_id INTEGER NOT NULL REFERENCES accounts ON DELETE CASCADE,
    rights INTEGER NOT NULL CHECK (rights BETWEEN 0 AND 31),
    PRIMARY KEY (item_id, account_id)
) WITHOUT ROWID;

CREATE TABLE tags (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    last_written INTEGER
);

CREATE TABLE samples (
    tag_id INTEGER NOT NULL REFERENCES tags ON DELETE CASCADE,
    time INTEGER NOT NULL,
    value,
    PRIMARY KEY (tag_id, time)
) WITHOUT ROWID;

CREATE TABLE events (
    tag_id INTEGER NOT NULL REFERENCES tags ON DELETE CASCADE,
    active INTEGER NOT NULL,
    ended INTEGER,
    acknowledged INTEGER,
    PRIMARY KEY (tag_id, active)
) WITHOUT ROWID;

CREATE TABLE attributes (
    id INTEGER PRIMARY KEY AUTOINCREMENT CHECK (id BETWEEN 1 AND 2147483647),
    item_id INTEGER NOT NULL REFERENCES items ON DELETE CASCADE,
    name TEXT NOT NULL COLLATE NOCASE,
    description TEXT NOT NULL DEFAULT '',
    format INTEGER NOT NULL CHECK (format BETWEEN 0 AND 7),
    data_type INTEGER NOT NULL DEFAULT 6 CHECK (data_type BETWEEN 0 AND 14),
    icon_id INTEGER,
    tag_id INTEGER REFERENCES tags,
    record_table TEXT,
    UNIQUE (item_id, name)
);

CREATE TABLE parameters (
    attribute_id INTEGER NOT NULL REFERENCES attributes ON DELETE CASCADE,
    position INTEGER NOT NULL,
    name TEXT NOT NULL COLLATE NOCASE,
    data_type INTEGER NOT NULL CHECK (data_type BETWEEN 0 AND 14),
    value,
    PRIMARY KEY (attribute_id, name)
) WITHOUT ROWID;

-- Every history has a time window, so whoever adds one need not spell it out.
CREATE TRIGGER give_time_window AFTER INSERT ON attributes WHEN NEW.format IN (2, 4, 5)
BEGIN
    INSERT INTO parameters VALUES
        (NEW.id, 1, 'Start', 13, ''), (NEW.id, 2, 'End', 13, '=Now()'), (NEW.id, 3, 'Period', 14, '8 Hours');
END;

CREATE TABLE attribute_properties (
    attribute_id INTEGER NOT NULL REFERENCES attributes ON DELETE CASCADE,
    name TEXT NOT NULL COLLATE NOCASE,
    value,
    PRIMARY KEY (attribute_id, name)
) WITHOUT ROWID;

CREATE TABLE attribute_permissions (
    attribute_id INTEGER NOT NULL REFERENCES attributes ON DELETE CASCADE,
    account_id INTEGER NOT NULL REFERENCES accounts ON DELETE CASCADE,
    rights INTEGER NOT NULL CHECK (rights BETWEEN 0 AND 31),
    PRIMARY KEY (attribute_id, account_id)
) WITHOUT ROWID;

CREATE TABLE favourite_attributes (
    item_id INTEGER NOT NULL REFERENCES items ON DELETE CASCADE,
    attribute_id INTEGER NOT NULL REFERENCES attributes ON DELETE CASCADE,
    position INTEGER NOT NULL,
    name TEXT NOT NULL COLLATE NOCASE,
    description TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (item_id, attribute_id)
) WITHOUT ROWID;

CREATE TABLE favourite_parameters (
    item_id INTEGER NOT NULL,
    attribute_id INTEGER NOT NULL,
    name TEXT NOT NULL COLLATE NOCASE,
    value,
    PRIMARY KEY (item_id, attribute_id, name),
    FOREIGN KEY (item_id, attribute_id) REFERENCES favourite_attributes ON DELETE CASCADE
) WITHOUT ROWID;

CREATE TABLE pages (name TEXT PRIMARY KEY, html TEXT NOT NULL);
