/*
 * Cuts a library image short and overwrites its bytes one at a time, then reads types, names, a
 * string and pictures from it to show that damage ends in an error Attempt can catch, or in no
 * error at all.
 */
#include "platform/pages/resource_picture.h"

#include "platform/pages/files.h"
#include "tests/support/common/paths.h"
#include "tests/support/common/testing.h"

using namespace vellum;
using namespace vellum::pages;

namespace {

bool ReadsWithoutError(const QByteArray& image)
{
    return !Attempt([&] {
        const ResourceLibrary library(image);
        for (const auto& type : library.Types()) {
            for (const auto& name : library.Names(type))
                library.Find(type, name);
        }
        library.String(15);
        LoadPicture(library, 1, PictureKind::Bitmap);
        LoadPicture(library, 2, PictureKind::Icon);
        LoadPicture(library, 3, PictureKind::Cursor);
    });
}

} // namespace

TEST(ResourceLibrary, DamageAnywhereIsAnErrorAtWorst)
{
    const auto sound = ReadFile(test::BuildPath("tests/lib/Vellum.Client.WebServer.Resources.ODD.dll"));
    ASSERT_TRUE(ReadsWithoutError(sound));

    const auto lastResource = sound.lastIndexOf("<p>Hi</p>");
    // Each prefix ends before the last resource's text, so reading must fail for all of them. If
    // the text were not found, the bound would be -1 and nothing would be tried.
    for (qsizetype size = 0; size < lastResource; size += 7)
        EXPECT_FALSE(ReadsWithoutError(sound.first(size))) << size;

    int refused = 0;
    for (qsizetype at = 0; at < sound.size(); ++at) {
        for (const char value : {'\x00', '\xFF'}) {
            auto damaged = sound;
            damaged[at] = value;
            refused += !ReadsWithoutError(damaged);
        }
    }
    EXPECT_GT(refused, 100);
}
