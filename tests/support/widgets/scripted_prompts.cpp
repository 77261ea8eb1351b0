/*
 * Stands in for the boxes a user would see: it records each box, then answers it from a queue that
 * the test filled beforehand. Answers and typed texts have separate queues, so order matters only
 * within each kind. When the object goes, anything left in either queue fails the test.
 */
#include "tests/support/widgets/scripted_prompts.h"

#include "tests/support/common/testing.h"

namespace vellum::test {

ScriptedPrompts::~ScriptedPrompts()
{
    EXPECT_TRUE(m_answers.empty() && m_inputs.empty()) << "A question that was expected was not asked.";
}

QStringList ScriptedPrompts::Texts() const
{
    QStringList texts;
    for (const auto& prompt : m_asked)
        texts.append(prompt.text);
    return texts;
}

PromptAnswer ScriptedPrompts::Message(const Prompt& prompt)
{
    Record(prompt);
    // Returns before the queue is looked at, so an answer queued for an OK box goes to the next
    // box that has a choice.
    if (prompt.buttons == PromptButtons::Ok)
        return PromptAnswer::Ok;
    if (m_answers.empty()) {
        ADD_FAILURE() << "No answer for: " << prompt.text;
        if (prompt.buttons == PromptButtons::AbortRetryIgnore)
            return PromptAnswer::Abort;
        return prompt.buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
    }
    const auto answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

QString ScriptedPrompts::Input(const Prompt& prompt)
{
    Record(prompt);
    if (m_inputs.empty()) {
        ADD_FAILURE() << "No input for: " << prompt.text;
        return {};
    }
    auto input = m_inputs.front();
    m_inputs.pop_front();
    return input;
}

void ScriptedPrompts::Record(const Prompt& prompt)
{
    m_asked.push_back(prompt);
    // The box is recorded first, so the step can already find it with Last(). The step is taken
    // out before it runs, so it may set another one or open a box itself without being run again.
    if (const auto step = std::exchange(m_whileOpen, {}))
        step();
}

} // namespace vellum::test
