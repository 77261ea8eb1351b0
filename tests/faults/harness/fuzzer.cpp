/*
 * Runs a check on every seed as it stands, then on randomly damaged copies until the trial's time
 * is up or an expectation fails. Inputs that reach new code join the stock that later ones are
 * bred from. Each input is written to a file before it is run, so that even a crash leaves it
 * behind; a run without failures removes the file.
 */
#include "tests/faults/harness/fuzzer.h"

#include "tests/faults/harness/coverage.h"
#include "tests/support/common/paths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>

namespace vellum::test {
namespace {

constexpr qsizetype MaxInputSize = 32 << 10;
constexpr qint64 SlowestRunMs = 5000;

const QByteArrayList AwkwardWords =
    QByteArray("0|1|-1|12|31|60|99|9999|10000|2147483647|2147483648|-2147483648|9223372036854775807|1e308|1e-320|nan|"
               "inf| |\t|\r|\n|\"|'|\\|%1|\xFF|\xC2\xA0|\xC3\x9F|\xC4\xB0|\xD9\xA3|\xE2\x80\xA8|\xEF\xBB\xBF|"
               "\xF0\x9F\x98\x80")
        .split('|');

class Mutator
{
public:
    Mutator(const Dice& dice, const Corpus& corpus)
        : m_dice(dice)
        , m_corpus(corpus)
    {
    }

    // Starts from a find two times in three, otherwise from a seed, and always from a seed while
    // there are no finds. Damage is done at least once and then again with even odds, so twice on
    // average.
    QByteArray Breed()
    {
        auto input = m_dice.Pick(m_dice.OneIn(3) || m_finds.isEmpty() ? m_corpus.seeds : m_finds);
        do
            Damage(input);
        while (m_dice.OneIn(2));
        return input.left(MaxInputSize);
    }

    void Keep(const QByteArray& input) { m_finds << input; }

private:
    QByteArray Word()
    {
        return m_dice.Pick(m_corpus.words.isEmpty() || m_dice.OneIn(3) ? AwkwardWords : m_corpus.words);
    }
    // An empty input gives an empty piece, since Below(0) is 0.
    QByteArray PieceOf(const QByteArray& input) { return input.mid(m_dice.Below(input.size()), 1 + m_dice.Below(40)); }

    // Long inputs find what takes quadratic time, but are slow to run, so they are rare.
    int RepeatCount() { return 1 << m_dice.Below(m_dice.OneIn(20) ? 15 : 4); }

    static QByteArray Packed(qint32 number) { return {reinterpret_cast<const char*>(&number), sizeof number}; }

    // The place may be just past the last byte, so input can also be added at the end, and an
    // empty input can still grow.
    void Damage(QByteArray& input)
    {
        // What decides most tends to stand at the start.
        const auto at = m_dice.Below((m_dice.OneIn(4) ? input.left(16) : input).size() + 1);
        // Near the end, replace() drops only the bytes that are there, so the input gets longer
        // instead of the new bytes being cut.
        const auto overwrite = [&](const QByteArray& bytes) { input.replace(at, bytes.size(), bytes); };
        const std::function<void()> ways[] = {
            [&] { overwrite(QByteArray(1, static_cast<char>(m_dice.Below(256)))); },
            [&] {
                overwrite(Packed(m_dice.Pick(std::array{0, -1, 0x7FFF, 0xFFFF, INT_MAX, INT_MIN})));
            },
            [&] { overwrite(Word()); },
            [&] { input.insert(at, Word()); },
            [&] { input.insert(at, PieceOf(m_dice.Pick(m_corpus.seeds))); },
            [&] { input.insert(at, (m_dice.OneIn(2) ? Word() : PieceOf(input)).repeated(RepeatCount())); },
            [&] { input.remove(at, 1 + m_dice.Below(12)); },
            [&] { ChangeNumber(input, at); },
            [&] { ChangeCountedText(input, at); },
        };
        m_dice.Pick(ways)();
    }

    // In binary formats, the next small 32-bit number is an ID, a code or a length.
    static qsizetype FindNumber(const QByteArray& input, qsizetype at)
    {
        // Goes byte by byte, because numbers need not be aligned. One below 256 has its whole
        // value in the first byte: 05 00 00 00 is 5. That is why the callers read just the byte at
        // the place returned.
        for (; at + 4 <= input.size(); ++at) {
            if (const auto number = qFromLittleEndian<qint32>(input.constData() + at); number > 0 && number < 256)
                return at;
        }
        return -1;
    }

    void ChangeNumber(QByteArray& input, qsizetype from)
    {
        if (const auto at = FindNumber(input, from); at >= 0) {
            // Often an ID or length from elsewhere in the same input, which is more likely to mean
            // something than a random number. When none follows the random place, 1 stands in.
            const auto other = FindNumber(input, m_dice.Below(input.size()));
            const std::array numbers = {0, -1, m_dice.Below(44), other < 0 ? 1 : static_cast<quint8>(input.at(other))};
            input.replace(at, 4, Packed(m_dice.Pick(numbers)));
        }
    }

    // Keeps the length in step, or no changed text would get past the decoder.
    void ChangeCountedText(QByteArray& input, qsizetype from)
    {
        if (const auto at = FindNumber(input, from); at >= 0) {
            const auto length = static_cast<quint8>(input.at(at));
            auto text = m_dice.OneIn(2) ? Word() : input.mid(at + 4, length);
            if (m_dice.OneIn(2))
                Damage(text);
            // With 05 00 00 00 "Start" and the word "nan", the result is 03 00 00 00 "nan". A
            // length that runs past the end takes only what is left.
            input.replace(at, 4 + length, Packed(static_cast<qint32>(text.size())) + text);
        }
    }

    Dice m_dice;
    const Corpus& m_corpus;
    QByteArrayList m_finds;
};

} // namespace

void Fuzz(const Corpus& corpus, const std::function<void(const QByteArray&)>& check)
{
    // A given input is run once, without a trial, a time limit or an evidence file.
    if (QFile given(qEnvironmentVariable("VELLUM_FAULT_INPUT")); !given.fileName().isEmpty()) {
        ASSERT_TRUE(given.open(QIODevice::ReadOnly));
        return check(given.readAll());
    }

    const auto& driver = *testing::UnitTest::GetInstance()->current_test_info();
    QFile evidence(BuildPath(QString("%1.%2.input").arg(driver.test_suite_name(), driver.name())));
    // Unbuffered, so that the bytes have left the program before the check can crash it.
    ASSERT_TRUE(evidence.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    Trial trial;
    Mutator mutator(trial.NewDice(), corpus);
    for (qsizetype run = 0; trial.Next(); ++run) {
        const auto input = run < corpus.seeds.size() ? corpus.seeds[run] : mutator.Breed();
        // resize() cuts off what a longer input before this one has left behind its end.
        ASSERT_TRUE(evidence.seek(0) && evidence.write(input) >= 0 && evidence.resize(input.size()));
        SCOPED_TRACE(testing::PrintToString(input.left(400)));

        QElapsedTimer timer;
        timer.start();
        if (ReachesNewCode([&] { check(input); }))
            mutator.Keep(input);
        EXPECT_LT(timer.elapsed(), SlowestRunMs);
    }
    trial.Note(EdgesReached(), "edges");
    // After a failure, Next() ends the loop before another input is written, so the file still
    // holds the one that failed.
    if (!testing::Test::HasFailure())
        evidence.remove();
}

} // namespace vellum::test
