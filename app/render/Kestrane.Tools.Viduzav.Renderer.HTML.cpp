#include "Kestrane.Tools.Viduzav.Renderer.HTML.h"

#include "rtl/Classes.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline bool IsSpecial(char16_t c, bool quotes)
{
    // Letters and most else lie above '>': one comparison passes them.
    return c <= u'>' && (c == u'<' || c == u'>' || c == u'&' || c == u'\r' || (quotes && c == u'"'));
}

// The first character at or after p that escaping may replace (a CR may
// turn out to be a lone one), or end. Document texts are long and mostly
// plain, so the search looks at eight characters at a time.
const char16_t *FindSpecial(const char16_t *p, const char16_t *end, bool quotes)
{
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi16(short(u'<')), gt = _mm_set1_epi16(short(u'>'));
    const __m128i amp = _mm_set1_epi16(short(u'&')), cr = _mm_set1_epi16(short(u'\r'));
    // Without quotes, the quotation mark's lane repeats '<', found already.
    const __m128i quot = _mm_set1_epi16(short(quotes ? u'"' : u'<'));
    for (; end - p >= 8; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(v, lt), _mm_cmpeq_epi16(v, gt)),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, amp), _mm_cmpeq_epi16(v, cr)), _mm_cmpeq_epi16(v, quot)));
        if (const unsigned mask = unsigned(_mm_movemask_epi8(hits)))
            return p + std::countr_zero(mask) / 2;
    }
#endif
    while (p != end && !IsSpecial(*p, quotes))
        ++p;
    return p;
}

char16_t *Write(char16_t *out, QStringView text)
{
    if (!text.isEmpty())
        std::memcpy(out, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    return out + text.size();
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
qsizetype EscapedSizeFrom(const char16_t *p, const char16_t *end, bool quotes)
{
    qsizetype size = 0;
    for (const char16_t *run = p; p != end; run = p) {
        p = FindSpecial(p, end, quotes);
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
char16_t *WriteEscapedFrom(char16_t *out, const char16_t *p, const char16_t *end, bool quotes)
{
    for (const char16_t *run = p; p != end; run = p) {
        p = FindSpecial(p, end, quotes);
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

// prefix, the escaped text and suffix, made at their final size. The
// escapes are written from the text itself, never from an escaped one, so
// no escape is escaped again.
QString EscapedBetween(QStringView prefix, QStringView text, QStringView suffix, bool quotes)
{
    const char16_t *begin = text.utf16(), *end = begin + text.size();
    const char16_t *first = FindSpecial(begin, end, quotes);
    const qsizetype plain = first - begin;
    const qsizetype size = plain + (first == end ? 0 : EscapedSizeFrom(first, end, quotes));
    QString out(prefix.size() + size + suffix.size(), Qt::Uninitialized);
    char16_t *p = reinterpret_cast<char16_t *>(out.data());
    p = Write(p, prefix);
    p = Write(p, QStringView(begin, plain));
    if (first != end)
        p = WriteEscapedFrom(p, first, end, quotes);
    Write(p, suffix);
    return out;
}

// A text without anything to escape is handed back as it is, without a copy.
QString Escaped(const QString &text, bool quotes)
{
    const char16_t *begin = reinterpret_cast<const char16_t *>(text.constData()), *end = begin + text.size();
    if (FindSpecial(begin, end, quotes) == end)
        return text;
    return EscapedBetween({}, text, {}, quotes);
}

} // namespace

QString HtmlEscape(const QString &text) { return Escaped(text, false); }

QString HtmlAttributeEscape(const QString &text) { return Escaped(text, true); }

QString HtmlEscapedBetween(QStringView prefix, QStringView text, QStringView suffix)
{
    return EscapedBetween(prefix, text, suffix, false);
}

TMinutesDataRendererHTML::TMinutesDataRendererHTML(TMinutesData *minutesData) : TMinutesDataRenderer(minutesData) {}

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

void TMinutesDataRendererHTML::SaveToFile(const QString &fileName)
{
    FFilename = fileName;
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
    TMemoryStream(text.toUtf8()).SaveToFile(fileName);
}
