// What the three tabs of the display settings dialog have in common.
#pragma once

#include "client/display/settings/display_settings.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vellum {
class Chart;
}

namespace vellum::client {

// A column of controls and frames, with "Advanced..." at the bottom right.
class SettingsPanel : public QWidget
{
    Q_OBJECT

public:
    virtual void ReadInto(DisplaySettings& settings) const = 0;

    // Enables "Advanced...", which opens this chart's editor.
    void SetChart(Chart& chart);

signals:
    void Changed();

protected:
    struct ListEntry
    {
        QString text;
        QVariant data;
    };

    SettingsPanel();

    // Controls go into the frame that was begun last, and before the first frame into the panel itself.
    void BeginFrame(const QString& title);
    QCheckBox* AddCheckBox(const QString& caption, bool checked);
    QRadioButton* AddOption(const QString& caption, bool selected);
    QLineEdit* AddTextBox(const QString& label, const QString& text);
    // Nothing is selected when no entry has that data.
    QComboBox* AddList(const QString& label, const std::vector<ListEntry>& entries, const QVariant& selected);

private:
    void AddRow(const QString& label, QWidget* control);

    QFormLayout* m_column;
    QFormLayout* m_current;
    QPushButton* cmdAdvanced;
    QPointer<Chart> m_chart;
};

} // namespace vellum::client
