#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/src/qtbridge.h"

namespace platform {


namespace {

QClipboard* SystemClipboard() {
    EnsureGuiApplication();
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

}  // namespace

std::u16string NormalizeLineBreaks(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r') {
            out += text[i];
        } else {
            out += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        }
    }
    return out;
}

bool Clipboard::Put(std::string_view type, std::string_view block, std::u16string_view text) {
    QClipboard* board = SystemClipboard();
    if (!board) return false;
    auto data = std::make_unique<QMimeData>();
    if (!block.empty())
        data->setData(QString::fromUtf8(type.data(), qsizetype(type.size())),
                      QByteArray(block.data(), qsizetype(block.size())));
    data->setText(QString::fromUtf16(text.data(), qsizetype(text.size())));
    board->setMimeData(data.release());
    return true;
}

std::optional<std::string> Clipboard::Block(std::string_view type) {
    QClipboard* board = SystemClipboard();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    const QString name = QString::fromUtf8(type.data(), qsizetype(type.size()));
    if (!data || !data->hasFormat(name)) return std::nullopt;
    const QByteArray bytes = data->data(name);
    return std::string(bytes.constData(), size_t(bytes.size()));
}

std::optional<std::u16string> Clipboard::Text() {
    QClipboard* board = SystemClipboard();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    if (!data || !data->hasText()) return std::nullopt;
    const QString text = data->text();
    return NormalizeLineBreaks(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
}

void Clipboard::Clear() {
    if (QClipboard* board = SystemClipboard()) board->clear();
}

}  // namespace platform
