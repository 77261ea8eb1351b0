-- Accounts and their rights: View 1, Read 2, Write 4, Modify 8, Manage 16. Account 1 is "Everyone".

INSERT INTO accounts (id, name, is_group) VALUES (3, 'Engineers', 1), (4, 'engineer', 0), (5, 'operator', 0);
INSERT INTO memberships VALUES (4, 3);

INSERT INTO item_permissions SELECT id, 1, 1 FROM items WHERE id NOT IN (3, 15, 35);
INSERT INTO item_permissions SELECT id, 3, 25 FROM items WHERE id BETWEEN 20 AND 35;
INSERT INTO item_permissions VALUES (3, 3, 9), (15, 3, 1);

INSERT INTO attribute_permissions SELECT id, 1, iif(id IN (15, 115), 1, 3) FROM attributes;
INSERT INTO attribute_permissions
SELECT id, 3, iif(id = 43, 31, 7) FROM attributes WHERE format = 1 AND id NOT IN (14, 15);
