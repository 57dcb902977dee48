#include "Kestrane.Tools.Viduzav.Renderer.HTML.h"

#include "rtl/Classes.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline bool IsSpecial(char16_t c, bool AQuotes)
{
    // Letters and most else lie above '>': one comparison passes them.
    return c <= u'>' && (c == u'<' || c == u'>' || c == u'&' || c == u'\r' || (AQuotes && c == u'"'));
}

// The first character at or after p that escaping may replace (a CR may
// turn out to be a lone one), or end. Document texts are long and mostly
// plain, so the search looks at eight characters at a time.
const char16_t *FindSpecial(const char16_t *p, const char16_t *end, bool AQuotes)
{
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi16(short(u'<')), gt = _mm_set1_epi16(short(u'>'));
    const __m128i amp = _mm_set1_epi16(short(u'&')), cr = _mm_set1_epi16(short(u'\r'));
    // Without quotes, the quotation mark's lane repeats '<', found already.
    const __m128i quot = _mm_set1_epi16(short(AQuotes ? u'"' : u'<'));
    for (; end - p >= 8; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(v, lt), _mm_cmpeq_epi16(v, gt)),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, amp), _mm_cmpeq_epi16(v, cr)), _mm_cmpeq_epi16(v, quot)));
        if (const unsigned mask = unsigned(_mm_movemask_epi8(hits)))
            return p + std::countr_zero(mask) / 2;
    }
#endif
    while (p != end && !IsSpecial(*p, AQuotes))
        ++p;
    return p;
}

char16_t *Write(char16_t *out, QStringView AText)
{
    if (!AText.isEmpty())
        std::memcpy(out, AText.utf16(), size_t(AText.size()) * sizeof(char16_t));
    return out + AText.size();
}

// What the character at p becomes, or an empty view when it stays (a lone
// CR); a CR LF pair is taken whole.
QLatin1String Replacement(const char16_t *p, const char16_t *end)
{
    switch (*p) {
    case u'\r': return p + 1 != end && p[1] == u'\n' ? QLatin1String("<br>") : QLatin1String();
    case u'<': return QLatin1String("&lt;");
    case u'>': return QLatin1String("&gt;");
    case u'&': return QLatin1String("&amp;");
    default: return QLatin1String("&quot;");
    }
}

// How many characters the escaped text has, counted from its first special
// character on; the caller knows the plain run before it.
qsizetype EscapedSizeFrom(const char16_t *p, const char16_t *end, bool AQuotes)
{
    qsizetype size = 0;
    for (const char16_t *run = p; p != end; run = p) {
        p = FindSpecial(p, end, AQuotes);
        size += p - run;
        if (p == end)
            break;
        const QLatin1String replacement = Replacement(p, end);
        if (replacement.isEmpty()) {
            ++size;
            ++p;
        } else {
            size += replacement.size();
            p += *p == u'\r' ? 2 : 1;
        }
    }
    return size;
}

// Writes the escaped text from p on into out, which has room for it, and
// returns the end of what it wrote.
char16_t *WriteEscapedFrom(char16_t *out, const char16_t *p, const char16_t *end, bool AQuotes)
{
    for (const char16_t *run = p; p != end; run = p) {
        p = FindSpecial(p, end, AQuotes);
        out = Write(out, QStringView(run, p));
        if (p == end)
            break;
        const QLatin1String replacement = Replacement(p, end);
        if (replacement.isEmpty()) {
            *out++ = *p++;
        } else {
            for (char c : replacement)
                *out++ = char16_t(uchar(c));
            p += *p == u'\r' ? 2 : 1;
        }
    }
    return out;
}

// APrefix, the escaped text and ASuffix, made at their final size. The
// escapes are written from the text itself, never from an escaped one, so
// no escape is escaped again.
QString EscapedBetween(QStringView APrefix, QStringView AText, QStringView ASuffix, bool AQuotes)
{
    const char16_t *begin = AText.utf16(), *end = begin + AText.size();
    const char16_t *first = FindSpecial(begin, end, AQuotes);
    const qsizetype plain = first - begin;
    const qsizetype size = plain + (first == end ? 0 : EscapedSizeFrom(first, end, AQuotes));
    QString out(APrefix.size() + size + ASuffix.size(), Qt::Uninitialized);
    char16_t *p = reinterpret_cast<char16_t *>(out.data());
    p = Write(p, APrefix);
    p = Write(p, QStringView(begin, plain));
    if (first != end)
        p = WriteEscapedFrom(p, first, end, AQuotes);
    Write(p, ASuffix);
    return out;
}

// A text without anything to escape is handed back as it is, without a copy.
QString Escaped(const QString &AText, bool AQuotes)
{
    const char16_t *begin = reinterpret_cast<const char16_t *>(AText.constData()), *end = begin + AText.size();
    if (FindSpecial(begin, end, AQuotes) == end)
        return AText;
    return EscapedBetween({}, AText, {}, AQuotes);
}

} // namespace

QString HtmlEscape(const QString &AText) { return Escaped(AText, false); }

QString HtmlAttributeEscape(const QString &AText) { return Escaped(AText, true); }

QString HtmlEscapedBetween(QStringView APrefix, QStringView AText, QStringView ASuffix)
{
    return EscapedBetween(APrefix, AText, ASuffix, false);
}

TMinutesDataRendererHTML::TMinutesDataRendererHTML(TMinutesData *AMinutesData) : TMinutesDataRenderer(AMinutesData) {}

void TMinutesDataRendererHTML::DoBegin()
{
    FXML.clear();
    TMinutesDataRenderer::DoBegin();
}

void TMinutesDataRendererHTML::AssignTo(QStringList &Strings)
{
    FFilename.clear();
    Render();
    Strings = FXML;
}

void TMinutesDataRendererHTML::SaveToFile(const QString &AFileName)
{
    FFilename = AFileName;
    Render();
    // Every line ends in CR LF, the last one too; the text is made at its
    // final size, so that a long page is not copied again to end it.
    qsizetype size = 0;
    for (const QString &line : std::as_const(FXML))
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString &line : std::as_const(FXML))
        text.append(line).append(u"\r\n");
    // A page of its own says it is UTF-8 in its head, and is.
    TMemoryStream(text.toUtf8()).SaveToFile(AFileName);
}
