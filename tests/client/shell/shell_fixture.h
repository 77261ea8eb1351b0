// A favourites display on the sample plant, and what its tests do to it and read from it.
#pragma once

#include "archive/sample/sample_ids.h"
#include "client/display/tramel_display.h"
#include "client/shell/display.h"
#include "client/summary/summary.h"
#include "platform/ui/keyed_list.h"
#include "platform/ui/toolbar.h"
#include "tests/support/archive/test_archive.h"
#include "tests/support/common/testing.h"
#include "tests/support/widgets/scripted_prompts.h"
#include "tests/support/widgets/user.h"

#include <QAction>
#include <QTest>

namespace vellum::test {

inline const QString Saved = "Item was saved successfully";
// StoredPeriod in the derived fixtures appends "/" and an attribute name to this path.
inline const QString BoilerTrendsPath = "Favorites/Engineering/Boiler Trends";

// Google Test builds a new fixture object for each test, so tests share no tabs, queued answers or
// connection.
class DisplayTest : public testing::Test
{
protected:
    // The display has its size and its connection before it is shown. It must be shown and active
    // because the helpers work with real clicks and key presses.
    DisplayTest()
    {
        m_display.resize(900, 600);
        m_display.SetQRXClientConnection(m_connection);
        ShowAndActivate(m_display);
    }

    // Looks at direct children only, so a widget of the same type deeper in the display is not
    // picked up by mistake. The result is dereferenced unchecked: such a child has to exist.
    template <typename Widget>
    Widget& Child() const
    {
        return *m_display.findChild<Widget*>(QString(), Qt::FindDirectChildrenOnly);
    }

    // Captions in tab order, with an asterisk before the current one, as in {"Mine", "*New
    // Favorite (2)"}; empty when no tab is open.
    QStringList Tabs() const
    {
        QStringList captions;
        for (int tab = 0; tab < Child<QTabBar>().count(); ++tab)
            captions << (tab == Child<QTabBar>().currentIndex() ? "*" : "") + Child<QTabBar>().tabText(tab);
        return captions;
    }

    // Null unless exactly one is shown.
    client::LMRTramelDisplay* ShownElement() const
    {
        // isHidden looks at the element's own state, so an element is not ruled out merely because
        // a parent is invisible.
        auto elements = m_display.findChildren<client::LMRTramelDisplay*>();
        elements.removeIf([](const QWidget* element) { return element->isHidden(); });
        return elements.size() == 1 ? elements.front() : nullptr;
    }

    KeyedList& SummaryList() const { return *m_display.findChild<KeyedList*>("lvAttributes"); }

    // Sorted, so that tests compare which attributes are listed and not the order of the rows.
    QStringList Listed() const
    {
        auto names = ColumnTexts(SummaryList(), 0);
        names.sort();
        return names;
    }

    // Bags are keyed by "ATTR" and the attribute's id, so id 12 is looked up as "ATTR12".
    client::LMRAttribDspBagPtr BagOf(int attributeId) const
    {
        return Child<client::Summary>().CurrentAttributeSet()->Item(QString("ATTR%1").arg(attributeId));
    }

    // The attribute must be listed, as its row is found by the bag's key. The click selects the
    // row, and the Yes is queued before the key press because Delete asks at once.
    void RemoveInSummary(int attributeId)
    {
        ClickRow(SummaryList(), SummaryList().Find(BagOf(attributeId)->Key())->Index());
        m_prompts.Answer(PromptAnswer::Yes);
        QTest::keyClick(&SummaryList(), Qt::Key_Delete);
    }

    bool IsEnabled(const QString& button) const { return Child<Toolbar>().Button(button)->isEnabled(); }
    void Click(const QString& button) const { ClickToolbarButton(Child<Toolbar>(), button); }
    // Emits the element's own Hide signal in place of a click. Exactly one element must be shown,
    // otherwise ShownElement returns null.
    void Close() const { emit ShownElement()->Hide(); }

    // What another user would find.
    QStringList Stored(const QString& path) const
    {
        QStringList names;
        // A new connection, so unsaved edits held by m_connection cannot appear in the result.
        const auto connection = m_archive.Connect();
        for (const auto& attribute : ItemAt(*connection, path)->Attributes())
            names << attribute->Name();
        names.sort();
        return names;
    }

    // The order of these four members matters: m_connection is made from m_archive, and the
    // display, being last, is destroyed before the connection, the prompts and the archive it
    // works with.
    TestArchive m_archive;
    ScriptedPrompts m_prompts;
    QRXConnectionPtr m_connection = m_archive.Connect();
    client::Display m_display;
};

} // namespace vellum::test
