// A list of rows that are added one by one and found by key, with icons, check boxes and renaming in place.
#pragma once

#include "platform/core/variant.h"
#include "platform/ui/list_view.h"

#include <QIcon>

namespace vellum {

class KeyedListModel;

// A row belongs to its list and ends when it is removed. Across anything that can change the list, keep its key.
class ListRow
{
public:
    const QString& Key() const { return m_key; }
    int Index() const { return m_index; }

    QString Text(int column = 0) const { return m_texts.value(column); }
    void SetText(const QString& text) { SetText(0, text); }
    void SetText(int column, const QString& text);

    const QIcon& Icon() const { return m_icon; }
    const Variant& Tag() const { return m_tag; }
    void SetTag(const Variant& tag) { m_tag = tag; }
    bool IsGrey() const { return m_grey; }
    void SetGrey(bool grey);
    bool Checked() const { return m_checked; }
    void SetChecked(bool checked); // raises no ItemCheck

private:
    friend class KeyedListModel;

    ListRow(KeyedListModel& model, QString key, int index);

    KeyedListModel& m_model;
    QString m_key;
    int m_index;
    QStringList m_texts;
    QIcon m_icon;
    Variant m_tag;
    bool m_grey = false;
    bool m_checked = false;
};

class KeyedList : public ListView
{
    Q_OBJECT

public:
    explicit KeyedList(QWidget* parent = nullptr);

    // Adds at the end, unselected. Gives null, and adds nothing, when the key is taken.
    ListRow* Add(const QString& key, const QString& text, const QIcon& icon = {});
    void Remove(const QString& key); // harmless when absent

    // These give null when there is no such row.
    ListRow* Find(const QString& key) const;
    ListRow* Row(int index) const;
    ListRow* HitTest(QPoint position) const { return Row(RowIndexAt(position)); }
    ListRow* SelectedRow() const; // of several, the one with the focus or else the first

    std::vector<ListRow*> Rows() const;
    std::vector<ListRow*> SelectedRows() const;

    void SetCheckBoxes(bool checkBoxes);

    // By the texts of column SortKey() in SortOrder(), alphabetically and whatever their letter case. Rows stay
    // selected.
    void SortByText();

    // Edits the text of SelectedRow(). Nothing else starts an edit.
    void StartLabelEdit();
    bool IsEditing() const { return state() == EditingState; }

signals:
    // The user changed the row's check box.
    void ItemCheck(vellum::ListRow* row);
    // An edit that is abandoned or ends with no text raises nothing and keeps the old text.
    void AfterLabelEdit(vellum::ListRow* row, bool& cancel, const QString& newText);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    KeyedListModel& Model() const;
    void EndLabelEdit(const QString& text);

    QString m_editedKey;
};

} // namespace vellum
