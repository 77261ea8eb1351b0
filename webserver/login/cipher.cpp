#include "webserver/login/cipher.h"

#include <QByteArray>

#include <array>
#include <vector>

namespace vellum::webserver {
namespace {

enum class Direction { Forwards, Backwards };

// Each code is mixed with its neighbour on the side that the pass comes from, and with the code `reach` places back.
struct Pass
{
    qint32 modulus;
    qint32 addend;
    Direction direction;
    size_t reach;
};

constexpr std::array<Pass, 4> Passes = {{
    {251, 3, Direction::Forwards, 1},
    {241, 5, Direction::Backwards, 1},
    {239, 7, Direction::Forwards, 2},
    {233, 11, Direction::Backwards, 2},
}};

using Codes = std::vector<qint32>;

// `step` counts from the end at which the pass starts. Doing it twice undoes it.
void Mix(Codes& codes, const Pass& pass, qint32 key, size_t step)
{
    const auto at = [&](size_t index) -> qint32& {
        return codes[pass.direction == Direction::Forwards ? index : codes.size() - 1 - index];
    };
    const qint32 subKey = key % pass.modulus + pass.addend;
    at(step) ^= (at(step - 1) * subKey % 256) ^ at(step - pass.reach);
}

Codes CodesOf(const QString& text)
{
    Codes codes;
    for (const QChar character : text)
        codes.push_back(static_cast<qint16>(character.unicode()));
    return codes;
}

} // namespace

QString EncryptString(const QString& text, qint32 key)
{
    auto codes = CodesOf(text);
    for (const auto& pass : Passes) {
        for (size_t step = pass.reach; step < codes.size(); ++step)
            Mix(codes, pass, key, step);
    }

    QString digits;
    for (const auto code : codes)
        digits += QString::number(static_cast<quint32>(code), 16).rightJustified(2, u'0');
    return digits.toUpper();
}

QString DecryptString(const QString& cipherText, qint32 key)
{
    auto codes = CodesOf(HexToString(cipherText));
    for (auto pass = Passes.rbegin(); pass != Passes.rend(); ++pass) {
        for (size_t end = codes.size(); end > pass->reach; --end)
            Mix(codes, *pass, key, end - 1);
    }

    QString text;
    for (const auto code : codes)
        text += QChar(static_cast<char16_t>(code));
    return text;
}

QString HexToString(const QString& digits)
{
    const auto isDigit = [](QChar character) { return QStringView(u"0123456789ABCDEFabcdef").contains(character); };
    if (digits.size() % 2 != 0 || !std::ranges::all_of(digits, isDigit))
        return {};
    return QString::fromLatin1(QByteArray::fromHex(digits.toLatin1()));
}

} // namespace vellum::webserver
