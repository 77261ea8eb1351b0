// The favourites display's parts: where they lie, the frame around them, and how they make way for a maximised slot.
#pragma once

#include "client/shell/favourite_tabs.h"

#include <QWidget>

namespace vellum {
class SplitterBand;
class Toolbar;
} // namespace vellum

namespace vellum::client {

class Summary;

inline constexpr int SplitterThickness = 4;

class DisplayFrame : public QWidget
{
    Q_OBJECT

public:
    void Refresh() { update(); }
    void LMRDisplay_Refresh();

    bool ItemSummaryIsVisible() const;
    bool DisplayToolbarIsVisible() const;
    bool ItemSelectIsVisible() const;

signals:
    void OnMaximise();
    void OnRestore();

protected:
    explicit DisplayFrame(QWidget* parent);

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    QRect ElementArea() const;

    // The element with a maximised slot, or null for the normal layout.
    const LMRTramelDisplay* Maximised() const { return m_maximised; }
    void SetMaximised(const LMRTramelDisplay* element);

    Toolbar* const tlbDisplay;
    FavouriteTabs* const tbsItemSelect;
    Summary* const ctlItemSummary;

private:
    int HeaderBottom() const;
    int SplitterTop() const;
    void MoveSplitter(int y);
    void DrawDisplayFrame();

    SplitterBand* m_splitter;
    double m_splitterRatio = 0.75; // the share of the height that lies above the splitter
    const LMRTramelDisplay* m_maximised = nullptr;
};

} // namespace vellum::client
