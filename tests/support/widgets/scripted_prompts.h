// Answers message and input boxes from a script, and records what was asked.
#pragma once

#include "platform/ui/prompts.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace vellum::test {

// A box with only an OK button needs no answer. Any other box without one fails the test and is cancelled, and so does
// an answer that is left over at the end.
class ScriptedPrompts : public Prompter
{
public:
    ~ScriptedPrompts() override;

    void Answer(PromptAnswer answer) { m_answers.push_back(answer); }
    void Type(const QString& text) { m_inputs.push_back(text); } // the empty text cancels the input box

    // Runs once while the next box is open, for what can happen behind a user's back.
    void WhileNextIsOpen(std::function<void()> step) { m_whileOpen = std::move(step); }

    const std::vector<Prompt>& Asked() const { return m_asked; }
    QStringList Texts() const;
    Prompt Last() const { return m_asked.empty() ? Prompt() : m_asked.back(); }
    void Forget() { m_asked.clear(); }

private:
    PromptAnswer Message(const Prompt& prompt) override;
    QString Input(const Prompt& prompt) override;
    void Record(const Prompt& prompt);

    std::deque<PromptAnswer> m_answers;
    std::deque<QString> m_inputs;
    std::function<void()> m_whileOpen;
    std::vector<Prompt> m_asked;
};

} // namespace vellum::test
