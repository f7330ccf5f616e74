// Any bytes as options, a pattern and a text: every match found lies inside the text and its
// bounds, forwards and backwards, a replacement can always be built, and a plain pattern is
// found where Qt's own search finds it.
#include "editor/TextSearch.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t flags = data[0];
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype split = rest.indexOf('\n');
    if (split < 0)
        return 0;
    const QString pattern = QString::fromUtf8(rest.left(split));
    const QString text = QString::fromUtf8(rest.mid(split + 1));
    kest::SearchOptions options;
    options.caseSensitive = flags & 1;
    options.wholeWords = flags & 2;
    options.regex = flags & 4;
    const bool allowEmpty = flags & 8;
    const kest::TextSearch search(pattern, options);
    if (!search.isValid())
        return 0;
    const qsizetype length = text.size();
    int found = 0;
    for (qsizetype from = 0; from <= length && found < 64;) {
        const kest::TextMatch match = search.findForward(text, from, length, allowEmpty);
        if (!match.found())
            break;
        if (match.start < from || match.end() > length || match.length < 0)
            std::abort();
        (void)search.replacementFor(text, match, QStringLiteral("[$0$1${2}$&$$]"));
        from = match.end() > match.start ? match.end() : match.start + 1;
        ++found;
    }
    const kest::TextMatch last = search.findBackward(text, 0, length, allowEmpty);
    if (last.found() && (last.start < 0 || last.end() > length))
        std::abort();
    // Searching forwards finds something exactly when searching backwards does.
    if (last.found() != search.findForward(text, 0, length, allowEmpty).found())
        std::abort();
    // A plain pattern is found where Qt's own search finds it.
    if (!options.regex && !options.wholeWords) {
        const Qt::CaseSensitivity cs = options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        if (search.findForward(text, 0, length).start != text.indexOf(pattern, 0, cs))
            std::abort();
        const qsizetype lastStart = length >= pattern.size() ? text.lastIndexOf(pattern, length - pattern.size(), cs) : -1;
        if (last.start != lastStart)
            std::abort();
    }
    return 0;
}
