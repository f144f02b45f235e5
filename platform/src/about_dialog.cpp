#include "platform/about_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "types/wintypes.h"

namespace platform {

namespace {

QImage AboutImage() {
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(2.5, 2.5, 59, 43));
    p.fillRect(QRectF(3, 3, 58, 10), QColor(0, 96, 220));
    p.setPen(QPen(QColor(120, 120, 120), 2));
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(10, 21 + 7 * i), QPointF(i == 2 ? 36 : 54, 21 + 7 * i));
    return image;
}

Bitmap BitmapOf(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    Bitmap out(argb.width(), argb.height());
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = argb.pixel(x, y);
            out.SetPixel(x, y, RGB(qRed(c), qGreen(c), qBlue(c)));
        }
    return out;
}

class Driver final : public AboutDialogDriver {
  public:
    Driver(QLabel& text, QLabel& picture, QPushButton& ok) : text_(text), picture_(picture), ok_(ok) {}
    std::u16string Text() const override { return text_.text().toStdU16String(); }
    Bitmap Picture() const override { return BitmapOf(picture_.grab().toImage()); }
    std::u16string OkButton() const override { return ok_.text().toStdU16String(); }
    void ClickOk() override { ok_.click(); }

  private:
    QLabel& text_;
    QLabel& picture_;
    QPushButton& ok_;
};

}  // namespace

Bitmap AboutPicture() {
    return BitmapOf(AboutImage());
}

bool ShowAboutDialog(std::u16string_view text, const std::function<void(AboutDialogDriver&)>& opened) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QString::fromUtf16(u"프로그램 정보"));
    auto* picture = new QLabel(&dialog);
    picture->setObjectName("213");
    picture->setPixmap(QPixmap::fromImage(AboutImage()));
    auto* label = new QLabel(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())), &dialog);
    label->setObjectName("1000");
    auto* ok = new QPushButton(QString::fromUtf16(u"확인"), &dialog);
    ok->setObjectName("1");
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(picture);
    row->addWidget(label, 1);
    auto* column = new QVBoxLayout(&dialog);
    column->addLayout(row);
    column->addWidget(ok, 0, Qt::AlignRight);
    dialog.setFixedSize(dialog.sizeHint());
    Driver driver(*label, *picture, *ok);
    if (opened) QTimer::singleShot(0, &dialog, [&] { opened(driver); });
    dialog.exec();
    return true;
}

}  // namespace platform
