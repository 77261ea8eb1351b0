/*
 * Builds a panel row by row for the derived classes, which call the Add functions in display order
 * and keep the returned pointers for reading back. m_current is the form that takes the next row.
 * Each control gets its initial value before its signal is connected, so building a panel does not
 * emit Changed.
 */
#include "client/display/settings/settings_panel.h"

#include "platform/ui/chart/chart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vellum::client {

// m_current copies m_column, which relies on m_column being declared, and so initialised, first.
SettingsPanel::SettingsPanel()
    : m_column(new QFormLayout)
    , m_current(m_column)
    , cmdAdvanced(new QPushButton("&Advanced..."))
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_column);
    layout->addStretch();
    layout->addWidget(cmdAdvanced, 0, Qt::AlignRight);

    cmdAdvanced->setEnabled(false);
    connect(cmdAdvanced, &QPushButton::clicked, this, [this] {
        // The pointer turns null when the chart is destroyed; the button stays enabled, but a
        // click then does nothing.
        if (m_chart)
            m_chart->ShowEditor(this);
    });
}

void SettingsPanel::SetChart(Chart& chart)
{
    m_chart = &chart;
    cmdAdvanced->setEnabled(true);
}

void SettingsPanel::BeginFrame(const QString& title)
{
    auto* frame = new QGroupBox(title);
    // Frames go into the panel's own column, so they do not nest.
    m_column->addRow(frame);
    m_current = new QFormLayout(frame);
}

QCheckBox* SettingsPanel::AddCheckBox(const QString& caption, bool checked)
{
    auto* box = new QCheckBox(caption);
    box->setChecked(checked);
    connect(box, &QCheckBox::toggled, this, &SettingsPanel::Changed);
    AddRow({}, box);
    return box;
}

QRadioButton* SettingsPanel::AddOption(const QString& caption, bool selected)
{
    auto* option = new QRadioButton(caption);
    option->setChecked(selected);
    // Choosing another option toggles two buttons, so Changed is emitted twice and its receivers
    // must tolerate repeats.
    connect(option, &QRadioButton::toggled, this, &SettingsPanel::Changed);
    AddRow({}, option);
    return option;
}

QLineEdit* SettingsPanel::AddTextBox(const QString& label, const QString& text)
{
    auto* box = new QLineEdit(text);
    connect(box, &QLineEdit::textChanged, this, &SettingsPanel::Changed);
    AddRow(label, box);
    return box;
}

QComboBox* SettingsPanel::AddList(const QString& label, const std::vector<ListEntry>& entries, const QVariant& selected)
{
    auto* list = new QComboBox;
    list->setSizeAdjustPolicy(
        QComboBox::AdjustToMinimumContentsLengthWithIcon); // a long name must not widen the dialog
    for (const ListEntry& entry : entries)
        list->addItem(entry.text, entry.data);
    // Adding the first entry selects it automatically; a result of -1 from findData undoes that.
    list->setCurrentIndex(list->findData(selected));
    connect(list, &QComboBox::currentIndexChanged, this, &SettingsPanel::Changed);
    AddRow(label, list);
    return list;
}

void SettingsPanel::AddRow(const QString& label, QWidget* control)
{
    if (label.isEmpty())
        m_current->addRow(control);
    else
        m_current->addRow(label, control);
    // This moves the button behind the newest control, so it stays last in the tab order although
    // it was created first. The row has to be added before, since both widgets must be in the same
    // window.
    setTabOrder(control, cmdAdvanced);
}

} // namespace vellum::client
