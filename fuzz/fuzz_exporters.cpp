// Any bytes as styled text (the first half the text, the second its styles, the first byte the
// look of a few styles): the three exporters write it, RTF in 7-bit ASCII and HTML and TeX in
// well-formed UTF-8, whatever the bytes.
#include "print/HtmlExporter.h"
#include "print/RtfExporter.h"
#include "print/StyledText.h"
#include "print/TexExporter.h"

#include <QBuffer>
#include <QStringDecoder>

#include <cstdlib>

namespace {
bool wellFormedUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)decoder.decode(bytes);
    return !decoder.hasError();
}

template <typename Exporter>
QByteArray exported(const kest::StyledSource& source)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    kest::ExportSettings settings;
    settings.title = QStringLiteral("t{<&\\}");
    if (!Exporter::write(source, settings, out))
        std::abort();
    return out.data();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t looks = data[0];
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype half = rest.size() / 2;
    kest::StyledText text(rest.left(half), rest.mid(half));
    for (int style = 0; style < 4; ++style) {
        kest::StyleLook look;
        look.fore = QColor::fromRgb(0x10203 * (looks + style));
        look.bold = looks & (1 << style);
        look.italic = looks & (16 << style);
        text.setLook(style, look);
    }
    for (const char c : exported<kest::RtfExporter>(text))
        if (static_cast<unsigned char>(c) >= 0x80)
            std::abort();
    if (!wellFormedUtf8(exported<kest::HtmlExporter>(text)) || !wellFormedUtf8(exported<kest::TexExporter>(text)))
        std::abort();
    return 0;
}
