#include "platform/pages/resource_library.h"

#include "platform/pages/checked_bytes.h"
#include "platform/pages/files.h"

namespace vellum::pages {
namespace {

constexpr qint64 HighBit = 0x80000000;
constexpr int StringsPerBlock = 16;
// Directories may point at each other, so a small file could describe an endless list.
constexpr qint64 MaxEntries = 65536;
constexpr qsizetype MaxNameLength = 512;

[[noreturn]] void RaiseNoLibrary()
{
    throw Error(ErrorCode::InvalidArgument, QStringLiteral("The file is not a resource library."));
}

// The headers of a portable executable, as far as they lead to its resources.
class Executable
{
public:
    explicit Executable(QByteArrayView image)
        : m_file(image)
        , m_header(m_file.From(m_file.DoubleWord(0x3C)))
    {
        if (!image.startsWith("MZ") || m_header.DoubleWord(0) != 0x4550)
            RaiseNoLibrary();
    }

    CheckedBytes ResourceSection() const
    {
        const auto optionalHeader = m_header.From(24);
        const bool is64Bit = optionalHeader.Word(0) == 0x20B;
        const auto dataDirectories = optionalHeader.From(is64Bit ? 112 : 96);
        return At(dataDirectories.DoubleWord(2 * 8));
    }

    // The bytes that would lie at this address once the library was loaded.
    CheckedBytes At(qint64 address) const
    {
        const auto sections = m_header.From(24 + m_header.Word(20));
        for (qint64 index = 0; index < m_header.Word(6); ++index) {
            const auto section = sections.From(40 * index);
            const auto offset = address - section.DoubleWord(12);
            if (offset >= 0 && offset < section.DoubleWord(16))
                return m_file.From(section.DoubleWord(20) + offset);
        }
        RaiseNoLibrary();
    }

private:
    CheckedBytes m_file;
    CheckedBytes m_header;
};

// The tree of types, their names, and those names' languages.
class ResourceTree
{
public:
    struct Entry
    {
        QString name;
        qint64 offset;
    };

    explicit ResourceTree(CheckedBytes section)
        : m_section(section)
    {
    }

    std::vector<Entry> EntriesAt(qint64 offset)
    {
        const auto directory = m_section.From(offset);
        const auto count = directory.Word(12) + directory.Word(14);
        m_entriesRead += count;
        if (m_entriesRead > MaxEntries)
            RaiseNoLibrary();

        std::vector<Entry> entries;
        for (qint64 index = 0; index < count; ++index) {
            const auto entry = directory.From(16 + 8 * index);
            entries.push_back({NameOf(entry.DoubleWord(0)), entry.DoubleWord(4) & ~HighBit});
        }
        return entries;
    }

private:
    QString NameOf(qint64 field) const
    {
        if (!(field & HighBit))
            return NumberedResource(static_cast<int>(field));
        if (m_section.Word(field & ~HighBit) > MaxNameLength)
            RaiseNoLibrary();
        return m_section.CountedText(field & ~HighBit);
    }

    CheckedBytes m_section;
    qint64 m_entriesRead = 0;
};

bool Same(const QString& left, const QString& right)
{
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

} // namespace

QString NumberedResource(int number)
{
    return u'#' + QString::number(number);
}

QString NumberedResource(ResourceType type)
{
    return NumberedResource(static_cast<int>(type));
}

ResourceLibrary ResourceLibrary::Load(const QString& file)
{
    return ResourceLibrary(ReadFile(file));
}

ResourceLibrary::ResourceLibrary(QByteArray image)
    : m_image(std::move(image))
{
    const Executable executable(m_image);
    const auto section = executable.ResourceSection();
    ResourceTree tree(section);
    for (const auto& type : tree.EntriesAt(0)) {
        for (const auto& name : tree.EntriesAt(type.offset)) {
            const auto languages = tree.EntriesAt(name.offset);
            if (languages.empty())
                continue;
            const auto leaf = section.From(languages.front().offset);
            const auto size = leaf.DoubleWord(4);
            const auto data = size == 0 ? QByteArrayView() : executable.At(leaf.DoubleWord(0)).Slice(0, size);
            m_resources.push_back({type.name, name.name, data});
        }
    }
}

QStringList ResourceLibrary::Types() const
{
    QStringList types;
    for (const auto& resource : m_resources)
        types << resource.type;
    types.removeDuplicates();
    return types;
}

QStringList ResourceLibrary::Names(const QString& type) const
{
    QStringList names;
    for (const auto& resource : m_resources) {
        if (Same(resource.type, type))
            names << resource.name;
    }
    return names;
}

QByteArray ResourceLibrary::Find(const QString& type, const QString& name) const
{
    for (const auto& resource : m_resources) {
        if (Same(resource.type, type) && Same(resource.name, name))
            return resource.data.toByteArray();
    }
    return {};
}

QString ResourceLibrary::String(int id) const
{
    const auto block = Find(NumberedResource(ResourceType::String), NumberedResource(id / StringsPerBlock + 1));
    if (id < 0 || block.isEmpty())
        return {};
    const CheckedBytes strings(block);
    qint64 offset = 0;
    for (int skipped = 0; skipped < id % StringsPerBlock; ++skipped)
        offset += 2 + 2 * strings.Word(offset);
    return strings.CountedText(offset);
}

} // namespace vellum::pages
