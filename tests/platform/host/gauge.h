// A small control for pages to host.
#pragma once

#include "platform/ui/control.h"
#include "platform/ui/prompts.h"

namespace vellum::test {

class Gauge : public Control
{
    Q_OBJECT

public:
    void ReadProperties(const PropertyBag& bag) override { m_caption = bag.ReadText("Caption"); }
    void WriteProperties(PropertyBag& bag) const override { bag.WriteProperty("Caption", m_caption); }

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }
    int Level() const { return m_level; }

    int Raise(int step)
    {
        m_level += step;
        emit Changed(m_level, m_caption);
        return m_level;
    }

    // The second box opens only once the first is closed, and the control is used after both.
    void AskTwice()
    {
        ShowMessageBox(this, "First");
        ShowMessageBox(this, "Second");
        Raise(100);
    }

    // While it holds something that its page would lose, it asks before the page goes.
    void SetUnsaved(bool unsaved) { m_unsaved = unsaved; }
    bool WouldAskBeforeLeaving() const override { return m_unsaved; }
    bool AskBeforeLeaving() override
    {
        return ShowMessageBox(this, "Leave?", {}, PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes;
    }

signals:
    void Changed(int level, const QString& caption);

private:
    QString m_caption = "unset";
    int m_level = 0;
    bool m_unsaved = false;
};

} // namespace vellum::test
