// The summary's right-hand panel: a header bar, the parameters of the selected attributes, and their editor.
#pragma once

#include "client/summary/common_parameters.h"

#include <QWidget>

namespace vellum::client {

class ctlCustomCell;
class ParameterGrid;

class ParameterPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ParameterPanel(QWidget* parent);
    ~ParameterPanel() override;

    void ShowParameters(BagSelection selection);

    // Every commit is written at once, so this writes nothing, and drops what was only typed.
    enum class Focus { Leave, ToGrid };
    void EndParameterEdit(Focus focus = Focus::Leave);

signals:
    void MenuRequested(QPoint position);

protected:
    void hideEvent(QHideEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* /*event*/) override { DrawParametersHeader(); }
    void resizeEvent(QResizeEvent* event) override;

private:
    int HeaderHeight() const;
    void DrawParametersHeader();
    void BeginParameterEdit(int row, const QString& text);
    void ctlCell_Change();
    void ctlCell_KeyDown(int key, Qt::KeyboardModifiers modifiers);

    ParameterGrid* dgrParams;
    ctlCustomCell* ctlCell;

    BagSelection m_colSelected;
    std::vector<CommonParameter> m_colCommonParams; // one for each row of the grid
    int m_nEditRow = 0;
};

} // namespace vellum::client
