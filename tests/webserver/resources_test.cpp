/*
 * Reads strings, pages and pictures from a resource library, saves them as files, and unpacks
 * whole libraries into a site's folder. The fixture adds a library named ODD with unusual contents
 * to a folder of its own, and the tests read it through one cDLLResource or unpack it. The English
 * library is compared with its sources instead.
 */
#include "platform/pages/files.h"
#include "tests/support/common/paths.h"
#include "tests/support/common/testing.h"
#include "tests/support/site/test_folder.h"
#include "webserver/content/dll_resource.h"
#include "webserver/content/extraction.h"

#include <QDirIterator>

using namespace vellum;
using namespace vellum::webserver;
using pages::PictureKind;

namespace {

class Resources : public testing::Test
{
protected:
    Resources() { m_folder.AddLibrary("ODD"); }

    // Keeps a missing list apart from an empty one, which would give empty text.
    static QString Joined(const std::optional<QStringList>& list) { return list ? list->join(',') : "no list"; }

    test::TestFolder m_folder;
    const AppFolder& m_app = m_folder.app;
    // Built before the constructor body adds the library, so the file has to be read by the later
    // calls. It must stay below m_app, which gives the path.
    cDLLResource m_library{m_app.ResourceLibrary("odd")};
};

} // namespace

TEST_F(Resources, AreReadAndListed)
{
    // Windows keeps strings in blocks of 16, so 15 is the last of one block and 16 the first of
    // the next.
    EXPECT_EQ(m_library.LoadStringFromDLL(15), "last of the first block");
    EXPECT_EQ(m_library.LoadStringFromDLL(16), "first of the second");
    EXPECT_EQ(m_library.LoadStringFromDLL(17) + m_library.LoadStringFromDLL(99), "");
    // The length of 10 counts the zero at the end, which loading keeps.
    EXPECT_EQ(m_library.LoadHTMLFromDLL(101), QString::fromLatin1("<p>Hi</p>\0", 10));
    EXPECT_EQ(Joined(m_library.EnumResourceTypes()),
              "GIF,Cursor,Bitmap,Icon,String,RCData,Group_Cursor,Group_Icon,HTML");
    EXPECT_EQ(Joined(m_library.EnumResources("rcdata")), "#7");
    EXPECT_EQ(Joined(m_library.EnumResources("JPEG")), "no list");

    const auto picture = [this](int id, PictureKind kind) {
        const auto found = m_library.LoadImageFromDLL(id, kind);
        return found ? std::tuple(found->kind, found->size.width(), found->size.height())
                     : std::tuple(PictureKind{}, 0, 0);
    };
    EXPECT_EQ(picture(1, PictureKind::Bitmap), std::tuple(PictureKind::Bitmap, 3, 2));
    EXPECT_EQ(picture(2, PictureKind::Icon), std::tuple(PictureKind::Icon, 4, 4));
    // A cursor comes back as the icon kind.
    EXPECT_EQ(picture(3, PictureKind::Cursor), std::tuple(PictureKind::Icon, 4, 4));
    // Number 1 exists, but only as a bitmap.
    EXPECT_FALSE(m_library.LoadImageFromDLL(1, PictureKind::Icon));

    m_folder.Write("broken.dll", "MZ but no more");
    for (const auto* name : {"missing.dll", "broken.dll"}) {
        m_library.SetPath(m_app.PathOf(name));
        EXPECT_EQ(m_library.LoadStringFromDLL(15), "");
        EXPECT_EQ(Joined(m_library.EnumResourceTypes()), "no list");
    }
}

TEST_F(Resources, AreSavedWithoutOverwritingUnlessAsked)
{
    // Neither folder exists yet; saving makes them.
    const auto file = m_app.PathOf(R"(New\Deeper\file)");
    EXPECT_TRUE(m_library.SaveHTML(file, "101"));
    EXPECT_FALSE(m_library.SaveGIF(file, R"("kept.gif")"));
    // There is no JPEG of this name, so even with overwriting allowed the save fails, and it must
    // leave the old file whole.
    EXPECT_FALSE(m_library.SaveJPEG(file, R"("kept.gif")", true));
    EXPECT_EQ(pages::ReadFile(file), "<p>Hi</p>");
    // The type may be given as a number: 10 is RCDATA.
    EXPECT_TRUE(m_library.SaveResource(file, "#7", "10", true));
    EXPECT_EQ(pages::ReadFile(file), "raw");
    EXPECT_FALSE(m_library.SaveHTML("", "101", true));

    // False here means that there was nothing to make, as the folder exists under other capitals.
    EXPECT_FALSE(CreateFolderPath(m_app.PathOf(R"(new\deeper\)")));
    EXPECT_TRUE(CreateFolderPath(m_app.PathOf(R"(new\one\two\)")));
}

TEST_F(Resources, EnglishUnpacksByteForByteAndSparesDocuments)
{
    // Both edits are made before unpacking. The template must be replaced in spite of its
    // spelling, while the document must stay as edited.
    m_folder.Write(R"(EN\Templates\lmw_home.html)", "edited");
    m_folder.Write(R"(Documents\Links.xml)", "edited");
    EXPECT_TRUE(ExtractResourceFiles(m_app, "EN", true));

    const QDir source(test::SourcePath("resources/en"));
    for (QDirIterator files(source.path(), QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        const auto name = source.relativeFilePath(files.next());
        // This source becomes the string table rather than a file, so the loop over the numbers
        // checks it.
        if (name == "texts.rc")
            continue;
        const auto expected = name == "documents/Links.xml" ? "edited" : pages::ReadFile(files.filePath());
        EXPECT_EQ(pages::ReadFile(m_app.PathOf(name.startsWith("documents") ? name : "EN/" + name)), expected) << name;
    }
    for (int id = 1; id <= 15; ++id)
        EXPECT_NE(cDLLResource(m_app.ResourceLibrary("EN")).LoadStringFromDLL(id), "") << id;
}

TEST_F(Resources, NoTemplateAppearsBeforeWhatItNeeds)
{
    ExtractResourceFiles(m_app, "EN", true);
    // Files outside Templates must be no newer than this template, so that whoever finds a
    // template also finds what it uses.
    const auto written = QFileInfo(m_folder.PathOf(R"(EN\Templates\LMW_Admin.html)")).lastModified();
    for (QDirIterator files(m_app.Path(), QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        const auto file = files.nextFileInfo();
        EXPECT_TRUE(file.path().endsWith("/Templates") || file.lastModified() <= written) << file.filePath();
    }
}

TEST_F(Resources, ExtractionStaysInItsFolderAndStopsAtAMissingKind)
{
    // The library lacks one of the kinds. The pictures came before it and stay, while the
    // templates are never begun.
    EXPECT_TRUE(test::Raises(ErrorCode::FileNotFound, [&] { ExtractResourceFiles(m_app, "ODD", true); }));
    EXPECT_EQ(m_folder.Read(R"(ODD\Images\Kept.gif)"), "in");
    // A resource name that points upwards must not be written outside its own folder.
    EXPECT_FALSE(m_folder.Has(R"(ODD\Escaped.gif)") || m_folder.Has("Escaped.gif"));
    EXPECT_FALSE(m_folder.Has(R"(ODD\Templates)"));
}
