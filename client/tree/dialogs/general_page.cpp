/*
 * Builds a form with a heading, the facts common to all elements and an editable or locked
 * description, to which the item and attribute constructors append their own rows. Both delegate
 * to the private constructor, so the common rows come first. Typing in the description updates
 * m_description and emits Edited; nothing is written to the element here, and the owner of the
 * page collects the text through Description().
 */
#include "client/tree/dialogs/general_page.h"

#include "archive/client/connection.h"
#include "client/foundation/value_names.h"
#include "client/tree/dialogs/dialog_parts.h"
#include "client/tree/node_rules.h"
#include "client/tree/tree_icons.h"
#include "platform/ui/image_list.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace vellum::client {

namespace {

constexpr int IconSide = 32;

QIcon ElementIcon(const QRXConnection* connection, const QRXElement& element)
{
    QIcon picture;
    // Prefers the large image and takes the normal one if that is empty. Without a connection, an
    // icon or a readable picture, the result is the general element icon.
    if (const auto icon = connection ? connection->Icons().Item(element.IconID()) : nullptr)
        picture = IconFromBytes(icon->LargeImage().isEmpty() ? icon->Image() : icon->LargeImage());
    return picture.isNull() ? TreeIcon("element") : picture;
}

// A label wraps only between words, and tag names are often one long word.
QString WithBreaksInLongWords(QString text)
{
    // Matches 16 characters in a row without white space, if another such character follows, and
    // puts a zero-width space behind them. A word of 40 gets breaks after 16 and 32, a word of
    // exactly 16 gets none. \X counts a letter with its combining marks as one, so a break never
    // parts them.
    static const QRegularExpression longRun(R"(((?:(?!\s)\X){16})(?=\S))");
    return text.replace(longRun, u"\\1\u200B"_qs);
}

QWidget* NewHeading(const QIcon& icon, const QString& name)
{
    auto* imgObjectIcon = NewNamed<QLabel>("imgObjectIcon");
    imgObjectIcon->setFixedSize(IconSide, IconSide);
    imgObjectIcon->setScaledContents(true);
    imgObjectIcon->setPixmap(icon.pixmap(IconSide));

    auto* lblTitle = NewWrappingLabel(WithBreaksInLongWords(name));
    QFont font = lblTitle->font();
    // Makes the title at least 12 points high but keeps a larger font. A font given in pixels
    // reports -1 points, and then 12 applies too.
    font.setPointSizeF(std::max(12.0, font.pointSizeF()));
    font.setBold(true);
    lblTitle->setFont(font);

    auto* heading = new QWidget;
    auto* layout = new QHBoxLayout(heading);
    layout->setContentsMargins(Scaled(6), 0, 0, 0);
    layout->setSpacing(Scaled(16));
    layout->addWidget(imgObjectIcon);
    layout->addWidget(lblTitle, 1);
    return heading;
}

QPlainTextEdit* NewTextBox(const char* name, const QString& text, int lines)
{
    auto* box = NewNamed<QPlainTextEdit>(name);
    box->setPlainText(text);
    // Tab moves on to the next field instead of being typed into the text.
    box->setTabChangesFocus(true);
    box->document()->setDocumentMargin(1);
    // Room for the given number of text lines plus a fixed 6 pixels: 3 lines of 15 pixels make 51.
    box->setFixedHeight(lines * box->fontMetrics().height() + 6);
    return box;
}

void Lock(QPlainTextEdit& box)
{
    box.setReadOnly(true);
    // Both the viewport's own fill and the base colour have to go for the page to show through.
    box.viewport()->setAutoFillBackground(false);
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    box.setPalette(palette);
}

// Looks like a label, but its text can be selected and copied.
QWidget* NewFact(const char* name, const QString& text, int lines = 1)
{
    auto* box = NewTextBox(name, text, lines);
    Lock(*box);
    box->setFrameShape(QFrame::NoFrame);
    // Focus comes by mouse only, so that text can be selected while Tab passes over the facts.
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

bool HasDataType(AttributeDataFormat format)
{
    return format == AttributeDataFormat::SingleValue || format == AttributeDataFormat::TimeSeries;
}

bool CanDescribe(const QRXAttribute& attribute)
{
    // An attribute without an owner item cannot be edited, as CanModify needs that item for its
    // answer.
    const auto owner = attribute.OwnerItem();
    return owner && CanModify(attribute, *owner);
}

} // namespace

GeneralPage::GeneralPage(const QRXConnection* connection, const QRXElement& element, Kind kind, bool editable)
    : m_rows(new QFormLayout)
    , m_description(element.Description())
{
    auto* txtDescription = NewTextBox("txtDescription", m_description, 3);
    txtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (!editable)
        Lock(*txtDescription);
    // Connected after the box has its text, so filling it does not count as an edit.
    connect(txtDescription->document(), &QTextDocument::contentsChange, this, [this, txtDescription] {
        m_description = txtDescription->toPlainText();
        emit Edited();
    });

    const QString location = element.LocationPath();
    auto* content = LayOutPage(*this, NewHeading(ElementIcon(connection, element), element.Name()));
    // Replaces the margins set by LayOutPage, since the rows of this page use the full width.
    content->setContentsMargins(0, Scaled(6), 0, 0);
    content->addLayout(m_rows);
    content->addStretch(1);

    m_rows->setVerticalSpacing(Scaled(7));
    AddRow("Type:", NewFact("txtType", kind.typeText));
    AddRow("Location:", NewFact("txtLocation", location.isEmpty() ? kind.topLevelText : location, 2));
    AddRow("Description:", txtDescription);
    m_rows->addRow(NewEtchedLine());
}

GeneralPage::GeneralPage(const QRXConnection* connection, const QRXItem& item)
    : GeneralPage(connection, item, {"Item object", "Root Item"}, CanModify(item, item))
{
    auto* chkReadOnly = new QCheckBox("Read Only");
    chkReadOnly->setChecked(item.ReadOnly());
    // The box only displays the flag, so it is disabled even where the description can be edited.
    chkReadOnly->setEnabled(false);
    AddRow({}, chkReadOnly);
}

GeneralPage::GeneralPage(const QRXConnection* connection, const QRXAttribute& attribute)
    : GeneralPage(connection, attribute, {"Attribute object", "Root Attribute"}, CanDescribe(attribute))
{
    const auto format = attribute.DataFormat();
    // The stored data type is shown only for single values and time series; for other formats the
    // row stays, but says that none applies.
    AddRow("Data Type:",
           NewFact("txtAttribType", HasDataType(format) ? GetDataTypeName(attribute.DataType()) : "Not applicable"));
    AddRow("Data Format:", NewFact("txtDataFormat", GetDataFormatName(format)));
}

// The caption stands level with the first line of the field.
void GeneralPage::AddRow(const QString& caption, QWidget* field)
{
    auto* label = new QLabel(caption);
    label->setAlignment(Qt::AlignTop);
    // The margin of one pixel equals the document margin in NewTextBox, which keeps both texts
    // level.
    label->setContentsMargins(0, 1, 0, 0);
    m_rows->addRow(label, field);
}

} // namespace vellum::client
