// Everything that can be asked of the archive. A call is a POST to its path, whose body is the Credentials and then
// the call; the answer is the call's Answer with the status 200, or a Refusal with any other.
#pragma once

#include "archive/protocol/records.h"
#include "platform/core/recordset.h"

namespace vellum::protocol {

inline constexpr char CallPrefix[] = "/archive/1/";
inline constexpr char ContentType[] = "application/x-vellum-archive";
inline constexpr qsizetype MaxRequestSize = 1 << 20;
// A caller that sends it, with a number of milliseconds, is refused as Busy rather than kept waiting longer than that
// for a turn to check a password. It can tell so a crowded archive from a stuck one.
inline constexpr char TurnWaitHeader[] = "Vellum-Turn-Wait";

// They come with every call, so the archive keeps no sessions and a restart loses none.
struct Credentials
{
    QString project;
    QString account;
    QString password;

    static auto Members(auto& self) { return std::tie(self.project, self.account, self.password); }
};

// No account has a longer name, so a longer one is refused before it costs a password check.
inline constexpr qsizetype LongestAccountName = 256;

// In characters, as SQLite counts them, rather than in UTF-16 units.
inline bool IsPossibleAccountName(QStringView name)
{
    return name.size() <= LongestAccountName
        || (name.size() <= 2 * LongestAccountName && name.toUcs4().size() <= LongestAccountName);
}

struct Refusal
{
    qint32 number = 0; // an ArchiveError
    QString description;

    static auto Members(auto& self) { return std::tie(self.number, self.description); }
};

struct UserRecord
{
    int id = 0;
    QString name;
    std::vector<QString> groups;

    static auto Members(auto& self) { return std::tie(self.id, self.name, self.groups); }
};

// The one call that needs no account. Answers with the project's name as the archive spells it.
struct FindProject
{
    static constexpr char Path[] = "project";
    using Answer = QString;

    static auto Members(auto&) { return std::tie(); }
};

struct LogIn
{
    static constexpr char Path[] = "login";
    using Answer = UserRecord;

    static auto Members(auto&) { return std::tie(); }
};

struct ReadUser
{
    static constexpr char Path[] = "user";
    using Answer = UserRecord;

    QString key; // a name or an ID

    static auto Members(auto& self) { return std::tie(self.key); }
};

struct ChangePassword
{
    static constexpr char Path[] = "password";
    using Answer = bool;

    int userId = 0;
    QString oldPassword;
    QString newPassword;

    static auto Members(auto& self) { return std::tie(self.userId, self.oldPassword, self.newPassword); }
};

struct ReadCatalogue
{
    static constexpr char Path[] = "catalogue";
    struct Answer
    {
        QString userName;
        std::vector<AccountRecord> accounts;
        std::vector<IconRecord> icons;

        static auto Members(auto& self) { return std::tie(self.userName, self.accounts, self.icons); }
    };

    static auto Members(auto&) { return std::tie(); }
};

struct ReadLevels
{
    static constexpr char Path[] = "levels";
    using Answer = std::vector<Level>;

    std::vector<int> itemIds;

    static auto Members(auto& self) { return std::tie(self.itemIds); }
};

struct AttributeDraft
{
    int id = 0;
    QString name;
    QString description;
    std::vector<NamedValue> parameters;

    static auto Members(auto& self) { return std::tie(self.id, self.name, self.description, self.parameters); }
};

struct SaveOutcome
{
    bool nameTaken = false;
    int itemId = NoID;
    std::vector<Level> levels; // those that the save changed

    static auto Members(auto& self) { return std::tie(self.nameTaken, self.itemId, self.levels); }
};

// What is left out stays as it is, so that a rename does not undo another user's change of something else.
struct SaveItem
{
    static constexpr char Path[] = "save-item";
    using Answer = SaveOutcome;

    int itemId = NoID; // NoID creates one
    bool isGroup = false;
    std::optional<int> parentId;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<std::vector<AttributeDraft>> attributes;
    std::optional<std::vector<PermissionRecord>> permissions;

    static auto Members(auto& self)
    {
        return std::tie(self.itemId, self.isGroup, self.parentId, self.name, self.description, self.attributes,
                        self.permissions);
    }
};

struct SaveAttribute
{
    static constexpr char Path[] = "save-attribute";
    using Answer = SaveOutcome;

    int itemId = NoID;
    int attributeId = 0;
    std::optional<AttributeDraft> draft;
    std::optional<std::vector<PermissionRecord>> permissions;

    static auto Members(auto& self) { return std::tie(self.itemId, self.attributeId, self.draft, self.permissions); }
};

struct DeleteItem
{
    static constexpr char Path[] = "delete-item";
    using Answer = std::vector<int>; // all that went, each group after what it held

    int itemId = NoID;

    static auto Members(auto& self) { return std::tie(self.itemId); }
};

struct WriteValue
{
    static constexpr char Path[] = "write";
    using Answer = bool;

    int attributeId = 0;
    Variant value;

    static auto Members(auto& self) { return std::tie(self.attributeId, self.value); }
};

struct DataQuery
{
    int attributeId = 0;
    QString alias;
    std::vector<NamedValue> parameters; // those left out have the attribute's own values

    static auto Members(auto& self) { return std::tie(self.attributeId, self.alias, self.parameters); }
};

struct ReadData
{
    static constexpr char Path[] = "data";
    using Answer = std::vector<Recordset>; // one when merged, else one for each query

    bool merge = false;
    std::vector<DataQuery> queries;

    static auto Members(auto& self) { return std::tie(self.merge, self.queries); }
};

} // namespace vellum::protocol
