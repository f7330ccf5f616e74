// Any bytes as a macro's stream form, and as its text form: loading never reads past the data,
// a failed load leaves the macro as it was, and what loads writes back to a stream and a text
// that load again to the same text.
#include "macro/Macro.h"

#include <QBuffer>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer stream;
    stream.setData(bytes);
    stream.open(QIODevice::ReadOnly);
    kest::Macro macro;
    QString error;
    if (macro.loadFromStream(stream, &error)) {
        const QString text = macro.AsText();
        QBuffer written;
        written.open(QIODevice::WriteOnly);
        macro.saveToStream(written);
        written.close();
        written.open(QIODevice::ReadOnly);
        kest::Macro again;
        if (!again.loadFromStream(written, &error) || again.AsText() != text)
            std::abort();
    } else if (!macro.isEmpty()) {
        std::abort();
    }

    kest::Macro fromText;
    if (fromText.loadFromText(QString::fromUtf8(bytes), &error)) {
        kest::Macro again;
        if (!again.loadFromText(fromText.AsText(), &error) || again.AsText() != fromText.AsText())
            std::abort();
    } else if (!fromText.isEmpty()) {
        std::abort();
    }
    return 0;
}
