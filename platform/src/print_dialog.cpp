/*
 * Shows the toolkit's print dialog with an added options tab and turns the user's choices into
 * printer options. One PrintDialogControls value is shared by the tab, the dialog and the
 * PrintDialogLogic, which decides what the choices mean. A change in the tab is read into it,
 * passed to the logic and shown again; OK first reads the range and copies and asks the logic,
 * which can keep the dialog open. Widgets are found by object name: the tab's own carry a number,
 * the toolkit's their built-in names. A driver can work the open dialog through those names.
 */
#include "platform/print_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <type_traits>

#include "platform/src/qtbridge.h"

namespace platform {
namespace {

QString Q(const std::u16string& s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// Draws a small page with numbered cells for a handout layout. Indexes 0 to 8 show a portrait page
// and 9 to 17 a landscape one, with the same counts in both halves; the index must not be
// negative. Index 5 is portrait with 6 cells in 2 columns and 3 rows, numbered downwards, so cell
// 2 lies under cell 1; index 14 is landscape in 3 columns and 2 rows, numbered across.
QPixmap LayoutPicture(int index) {
    static const int kCounts[] = {1, 2, 3, 4, 4, 6, 6, 9, 9};
    const bool landscapeMaster = index >= 9;
    const int r = index % 9;
    const int count = kCounts[r];
    // Within a pair the first picture follows the master's orientation and the second the other.
    const bool across = r < 3 || ((r - 3) % 2 == 0) == landscapeMaster;
    const int w = 57, h = 57;
    QPixmap pix(w, h);
    pix.fill(QColor(192, 192, 192));
    QPainter p(&pix);
    const QRect page = landscapeMaster ? QRect(3, 12, 51, 36) : QRect(10, 3, 37, 51);
    p.fillRect(page, Qt::white);
    p.setPen(Qt::black);
    // An outline with this pen covers one pixel more than its rectangle each way, so the rectangle
    // is shrunk to keep the border on the white page.
    p.drawRect(page.adjusted(0, 0, -1, -1));
    // One to three cells are stacked in a column on a portrait page and set side by side on a
    // landscape one; the larger counts form a grid.
    int cols = 1, rows = count;
    if (count == 4) cols = rows = 2;
    else if (count == 6) cols = landscapeMaster ? 3 : 2, rows = 6 / cols;
    else if (count == 9) cols = rows = 3;
    else if (landscapeMaster) cols = count, rows = 1;
    // Two pixels are left free at each edge and the rest is divided in whole pixels: 6 cells in
    // portrait give (37 - 4) / 2 = 16 wide and (51 - 4) / 3 = 15 high, hence digits of 15 - 3 = 12
    // pixels.
    const int cw = (page.width() - 4) / cols, ch = (page.height() - 4) / rows;
    QFont font = p.font();
    font.setPixelSize(std::max(6, std::min(cw, ch) - 3));
    p.setFont(font);
    for (int i = 0; i < count; ++i) {
        // Numbering downwards fills a column before moving right, so the column comes from
        // dividing by the rows and not by the columns.
        const int c = across ? i % cols : i / rows, row = across ? i / cols : i % rows;
        const QRect cell(page.left() + 2 + c * cw, page.top() + 2 + row * ch, cw - 1, ch - 1);
        p.setPen(Qt::gray);
        p.drawRect(cell);
        p.setPen(Qt::black);
        p.drawText(cell, Qt::AlignCenter, QString::number(i + 1));
    }
    return pix;
}

// The options tab and its wiring to the logic.
class OptionsTab : public QWidget {
  public:
    // The logic and the controls are kept by reference and must outlive the tab. The widgets are
    // created without a parent; the layouts place them under the tab, which then owns them.
    OptionsTab(PrintDialogLogic& logic, PrintDialogControls& c) : logic_(logic), c_(c) {
        setObjectName("options");
        setWindowTitle(QString::fromUtf16(u"옵션"));
        auto* form = new QFormLayout;
        what_ = Combo("1140", c.whatItems);
        colour_ = Combo("1141", c.colourItems);
        form->addRow(QString::fromUtf16(u"인쇄 대상(&W):"), what_);
        form->addRow(QString::fromUtf16(u"컬러/회색조(&G):"), colour_);
        handouts_ = new QGroupBox(QString::fromUtf16(u"유인물"));
        handouts_->setObjectName("1408");
        auto* hl = new QFormLayout(handouts_);
        perSheet_ = Combo("1409", c.perSheetItems);
        hl->addRow(QString::fromUtf16(u"한 쪽에 넣을 슬라이드 수(&R):"), perSheet_);
        across_ = new QRadioButton(QString::fromUtf16(u"가로(&Z)"));
        across_->setObjectName("1414");
        down_ = new QRadioButton(QString::fromUtf16(u"세로(&V)"));
        down_->setObjectName("1415");
        auto* order = new QHBoxLayout;
        order->addWidget(across_);
        order->addWidget(down_);
        hl->addRow(QString::fromUtf16(u"순서:"), order);
        picture_ = new QLabel;
        picture_->setObjectName("1412");
        hl->addRow(picture_);
        form->addRow(handouts_);
        scale_ = Check("1043", u"용지에 맞게 크기 조정(&F)");
        hidden_ = Check("1042", u"숨겨진 슬라이드 인쇄(&H)");
        frame_ = Check("1044", u"슬라이드 테두리(&M)");
        form->addRow(scale_);
        form->addRow(hidden_);
        form->addRow(frame_);
        setLayout(form);
        // The first fill comes before the connections, so it cannot report a change.
        Show();
        // The logic may alter other fields in answer to one change, such as the picture or what is
        // enabled, so the whole tab is shown again after it. The id tells the logic which control
        // was used.
        const auto changed = [this](int id) {
            if (updating_) return;
            Read();
            logic_.OnChanged(id, c_);
            Show();
        };
        // The activated and clicked signals come from user action and not from setCurrentIndex or
        // setChecked, so Show does not set them off; updating_ guards against it a second time.
        connect(what_, &QComboBox::activated, this, [changed] { changed(1140); });
        connect(colour_, &QComboBox::activated, this, [changed] { changed(1141); });
        connect(perSheet_, &QComboBox::activated, this, [changed] { changed(1409); });
        connect(across_, &QRadioButton::clicked, this, [changed] { changed(1414); });
        connect(down_, &QRadioButton::clicked, this, [changed] { changed(1415); });
        connect(hidden_, &QCheckBox::clicked, this, [changed] { changed(1042); });
        connect(scale_, &QCheckBox::clicked, this, [changed] { changed(1043); });
        connect(frame_, &QCheckBox::clicked, this, [changed] { changed(1044); });
    }

    // Copies back just what the user can set here. The picture and the enabled flags go one way,
    // from the logic to the widgets. A list with nothing selected reads as -1.
    void Read() {
        c_.what = what_->currentIndex();
        c_.colour = colour_->currentIndex();
        c_.perSheet = perSheet_->currentIndex();
        c_.across = across_->isChecked();
        c_.hidden = hidden_->isChecked();
        c_.scale = scale_->isChecked();
        c_.frame = frame_->isChecked();
    }

    void Show() {
        updating_ = true;
        what_->setCurrentIndex(c_.what);
        colour_->setCurrentIndex(c_.colour);
        perSheet_->setCurrentIndex(c_.perSheet);
        across_->setChecked(c_.across);
        // Needed as well as the line above: a checked radio button in an exclusive group ignores
        // being unchecked directly, so it is checking this one that clears the other.
        down_->setChecked(!c_.across);
        hidden_->setChecked(c_.hidden);
        scale_->setChecked(c_.scale);
        frame_->setChecked(c_.frame);
        handouts_->setEnabled(c_.handoutsEnabled);
        across_->setEnabled(c_.handoutsEnabled && c_.orderEnabled);
        down_->setEnabled(c_.handoutsEnabled && c_.orderEnabled);
        // The clamp keeps the index within the 18 pictures LayoutPicture can draw.
        picture_->setPixmap(LayoutPicture(std::clamp(c_.picture, 0, 17)));
        updating_ = false;
    }

  private:
    QComboBox* Combo(const char* id, const std::vector<std::u16string>& items) {
        auto* box = new QComboBox;
        box->setObjectName(id);
        for (const auto& s : items) box->addItem(Q(s));
        return box;
    }
    QCheckBox* Check(const char* id, std::u16string_view text) {
        auto* box = new QCheckBox(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
        box->setObjectName(id);
        return box;
    }

    PrintDialogLogic& logic_;
    PrintDialogControls& c_;
    QComboBox *what_, *colour_, *perSheet_;
    QGroupBox* handouts_;
    QRadioButton *across_, *down_;
    QLabel* picture_;
    QCheckBox *scale_, *hidden_, *frame_;
    bool updating_ = false;
};

// Works the dialog from code as a user would, so that the same handlers run. A widget that is not
// found yields an empty list, -1, 0 or false when asked about, and is skipped when acted on.
class Driver final : public PrintDialogDriver {
  public:
    explicit Driver(QPrintDialog& dialog) : dialog_(dialog) {}
    bool HasOptionsTab() const override { return dialog_.findChild<QWidget*>("options") != nullptr; }
    std::vector<std::u16string> Items(int id) const override {
        std::vector<std::u16string> out;
        if (auto* box = Find<QComboBox>(id))
            for (int i = 0; i < box->count(); ++i) {
                const QString t = box->itemText(i);
                out.emplace_back(reinterpret_cast<const char16_t*>(t.utf16()), static_cast<size_t>(t.size()));
            }
        return out;
    }
    int Selected(int id) const override {
        auto* box = Find<QComboBox>(id);
        return box ? box->currentIndex() : -1;
    }
    bool Checked(int id) const override {
        auto* b = Find<QAbstractButton>(id);
        return b && b->isChecked();
    }
    bool Enabled(int id) const override {
        auto* w = Find<QWidget>(id);
        return w && w->isEnabled();
    }
    void Select(int id, int index) override {
        if (auto* box = Find<QComboBox>(id)) {
            box->setCurrentIndex(index);
            // setCurrentIndex does not emit activated, which is what the options tab listens to,
            // so it is emitted here; without it the logic would not hear of the choice.
            emit box->activated(index);
        }
    }
    void Click(int id) override {
        // click() emits clicked like a press of the mouse, so the tab's handler runs; a disabled
        // button ignores it, as it would the user.
        if (auto* b = Find<QAbstractButton>(id)) b->click();
    }
    void SetSlideRange(int from, int to) override {
        // The dialog reads its own widgets on OK.
        auto* all = dialog_.findChild<QRadioButton*>("printAll");
        auto* range = dialog_.findChild<QRadioButton*>("printRange");
        auto* fromBox = dialog_.findChild<QSpinBox*>("from");
        auto* toBox = dialog_.findChild<QSpinBox*>("to");
        if (!all || !range || !fromBox || !toBox) return;
        // An end of 0 or less stands for all slides, and from is then ignored.
        if (to <= 0) return all->click();
        range->click();
        fromBox->setValue(from);
        toBox->setValue(to);
    }
    void SetPageList(const std::u16string& list) override {
        auto* pages = dialog_.findChild<QRadioButton*>("pagesRadioButton");
        auto* edit = dialog_.findChild<QLineEdit*>("pagesLineEdit");
        if (!pages || !edit) return;
        pages->click();
        edit->setText(Q(list));
    }
    bool SelectPrinter(const std::string& name) override {
        auto* printers = dialog_.findChild<QComboBox*>("printers");
        // The text has to match an entry exactly. With no list at hand or no such entry the
        // selection stays as it was and the caller gets false.
        const int at = printers ? printers->findText(QString::fromStdString(name)) : -1;
        if (at < 0) return false;
        // A change of index also runs the handlers connected to the list, including the
        // relabelling set up in ShowPrintDialog.
        printers->setCurrentIndex(at);
        return true;
    }
    void SetCopies(int copies, bool collate) override {
        if (auto* box = dialog_.findChild<QSpinBox*>("copies")) box->setValue(copies);
        if (auto* box = dialog_.findChild<QCheckBox*>("collate")) box->setChecked(collate);
    }
    int Copies() const override {
        auto* box = dialog_.findChild<QSpinBox*>("copies");
        return box ? box->value() : 0;
    }
    bool PageSetShown() const override {
        // isHidden tells whether a widget itself was hidden, whereas isVisible would also be false
        // while the dialog has not been shown yet. KoreanLabels hides both of these.
        for (const char* name : {"pageSetCombo", "pageSetLabel"})
            if (auto* w = dialog_.findChild<QWidget*>(name); w && !w->isHidden()) return true;
        return false;
    }
    bool IsOpen() const override { return dialog_.isVisible(); }
    std::vector<std::u16string> Texts() const override {
        std::vector<std::u16string> out;
        for (QWidget* w : dialog_.findChildren<QWidget*>()) {
            QString t;
            // Check boxes, radio buttons and push buttons all count as abstract buttons here. The
            // entries of combo boxes and the contents of edit fields are not gathered.
            if (auto* label = qobject_cast<QLabel*>(w)) t = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(w)) t = button->text();
            else if (auto* group = qobject_cast<QGroupBox*>(w)) t = group->title();
            if (!t.isEmpty()) out.push_back(t.toStdU16String());
        }
        return out;
    }
    void Accept() override { dialog_.accept(); }
    void Cancel() override { dialog_.reject(); }

  private:
    template <class W>
    W* Find(int id) const {
        // The tab names its widgets with the decimal form of their ids, so 1140 is looked up as
        // "1140". A widget of another type than W is not found.
        return dialog_.findChild<W*>(QString::number(id));
    }
    QPrintDialog& dialog_;
};

// Sets the text of a named child and does nothing when there is none. The choice is made at
// compile time because a group box has setTitle but no setText, and the other types the reverse.
template <class W>
void Relabel(QWidget& parent, const char* name, std::u16string_view text) {
    const QString t = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    if (auto* w = parent.findChild<W*>(QString::fromLatin1(name))) {
        if constexpr (std::is_same_v<W, QGroupBox>)
            w->setTitle(t);
        else
            w->setText(t);
    }
}

// The dialog's own labels; the rest of the toolkit's texts come from its Korean translation. The page
// range is one of slides.
void KoreanLabels(QPrintDialog& dialog) {
    // This runs several times for one dialog: before it opens, when it is shown and after each
    // change of printer. Each step therefore sets a final state and does not build on the previous
    // run.
    Relabel<QGroupBox>(dialog, "printerGroup", u"프린터");
    Relabel<QGroupBox>(dialog, "gbPrintRange", u"인쇄 범위");
    Relabel<QRadioButton>(dialog, "printAll", u"모두(&A)");
    Relabel<QRadioButton>(dialog, "printRange", u"슬라이드 지정(&I)");
    if (auto* range = dialog.findChild<QGroupBox*>("gbPrintRange")) {
        Relabel<QLabel>(*range, "label_3", u"까지(&T)");
        // A label shows its mnemonic, not the ampersand, only with a buddy.
        if (auto* to = range->findChild<QLabel*>("label_3")) to->setBuddy(range->findChild<QSpinBox*>("to"));
    }
    // Odd or even pages only: the page printer knows no such set.
    for (const char* name : {"pageSetCombo", "pageSetLabel"})
        if (auto* w = dialog.findChild<QWidget*>(name)) w->hide();
    // The page field's list is the page printer's own, whatever the output: a file takes it too.
    if (auto* pages = dialog.findChild<QRadioButton*>("pagesRadioButton")) {
        pages->setEnabled(true);
        // The edit field follows its radio button, so it stays closed to typing while another
        // range is chosen.
        if (auto* edit = dialog.findChild<QLineEdit*>("pagesLineEdit")) edit->setEnabled(pages->isChecked());
    }
    // The label beside the copies box is recognised by its buddy or by the plain name "label", so
    // the search is kept to the group that holds the box.
    if (auto* copies = dialog.findChild<QSpinBox*>("copies")) {
        if (auto* group = qobject_cast<QGroupBox*>(copies->parentWidget())) {
            group->setTitle(QString::fromUtf16(u"인쇄 매수"));
            for (QLabel* label : group->findChildren<QLabel*>())
                if (label->buddy() == copies || label->objectName() == QLatin1String("label"))
                    label->setText(QString::fromUtf16(u"매수(&B):"));
        }
    }
    Relabel<QCheckBox>(dialog, "collate", u"한 부씩 인쇄(&O)");
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText(QString::fromUtf16(u"인쇄(&D)"));
        if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel)) cancel->setText(QString::fromUtf16(u"취소"));
    }
}

// The range and the copies as the dialog's own widgets hold them, before it hands them to its printer.
void ReadRangeAndCopies(QPrintDialog& dialog, PrintDialogControls& c) {
    // Runs at each press of OK, also after a refused one, so the range, the page list and the
    // printer name are written anew and nothing from an earlier press remains. The copies keep
    // their former value if the box is missing.
    auto* range = dialog.findChild<QRadioButton*>("printRange");
    auto* fromBox = dialog.findChild<QSpinBox*>("from");
    auto* toBox = dialog.findChild<QSpinBox*>("to");
    auto* pages = dialog.findChild<QRadioButton*>("pagesRadioButton");
    auto* list = dialog.findChild<QLineEdit*>("pagesLineEdit");
    c.rangeSlides = range && fromBox && toBox && range->isChecked();
    c.from = c.rangeSlides ? fromBox->value() : 0;
    // A range entered backwards shrinks to its first slide: from 5 to 2 gives max(5, 2) = 5, so
    // slide 5 alone.
    c.to = c.rangeSlides ? std::max(fromBox->value(), toBox->value()) : 0;
    c.pageList.clear();
    if (pages && list && pages->isChecked()) c.pageList = list->text().trimmed().toStdU16String();
    if (auto* copies = dialog.findChild<QSpinBox*>("copies")) c.copies = copies->value();
    c.printerName.clear();
    if (auto* printers = dialog.findChild<QComboBox*>("printers")) {
        // The list's last entry writes a file; every other one is a queue of the printing system.
        const QString name = printers->currentText();
        // The name stays empty for an entry the printing system does not know, which is how the
        // file entry is told from a queue.
        if (!QPrinterInfo::printerInfo(name).isNull()) c.printerName = name.toStdString();
    }
}

// The system's dialog, whose OK asks the logic first and whose labels are set again whenever it is
// shown (the toolkit sets its own button text when it first shows).
class PemoraPrintDialog final : public QPrintDialog {
  public:
    PemoraPrintDialog(QPrinter* printer, QWidget* parent, PrintDialogLogic& logic, PrintDialogControls& c)
        : QPrintDialog(printer, parent), logic_(logic), c_(c) {}

    void accept() override {
        // The logic judges the shared controls, so the widgets have to be read before it is asked.
        // The options tab needs no reading here, as it writes its fields at each change.
        ReadRangeAndCopies(*this, c_);
        if (!logic_.OnOk(c_)) {
            if (auto* copies = findChild<QSpinBox*>("copies")) {
                // The logic can have changed the number of copies while refusing; it is put back
                // in the box and selected, ready to be typed over. Returning without the base call
                // is what keeps the dialog open.
                copies->setValue(c_.copies);
                copies->selectAll();
                copies->setFocus();
            }
            return;
        }
        // The list is the page printer's to read; the toolkit, which knows fewer forms of it, is left
        // with all pages and does not judge it.
        if (!c_.pageList.empty())
            if (auto* all = findChild<QRadioButton*>("printAll")) all->setChecked(true);
        QPrintDialog::accept();
    }

  protected:
    void showEvent(QShowEvent* event) override {
        // The toolkit goes first, since the button text it sets here would otherwise replace ours.
        QPrintDialog::showEvent(event);
        KoreanLabels(*this);
    }

  private:
    PrintDialogLogic& logic_;
    PrintDialogControls& c_;
};

}  // namespace

// Gives the layout picture as the bytes of a PNG file, with no dialog involved. A pixmap needs a
// running GUI application, so one is ensured first.
std::vector<uint8_t> LayoutPicturePng(int index) {
    EnsureGuiApplication();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    LayoutPicture(index).save(&buffer, "PNG");
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::optional<PrinterOptions> ShowPrintDialog(PrintDialogLogic& logic, bool landscape, bool monochrome,
                                               const std::function<void(PrintDialogDriver&)>& opened) {
    // Widgets need a full QApplication; under any other application object, or none, the caller
    // gets the same empty result as when the user cancels.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return std::nullopt;
    LoadToolkitTranslations();
    // The printer and the controls are declared before the dialog, which refers to both, so that
    // they are destroyed after it.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer->setColorMode(monochrome ? QPrinter::GrayScale : QPrinter::Color);
    PrintDialogControls controls;
    controls.monochrome = monochrome;
    // The logic fills the controls before any widget exists; the range, the page list and the
    // options tab below all start from what it sets.
    logic.OnInit(controls);
    PemoraPrintDialog dialog(printer.get(), QApplication::activeWindow(), logic, controls);
    dialog.setWindowTitle(QString::fromUtf16(u"인쇄"));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // Sets the bounds for the slide numbers that can be entered; they are not tied to the number
    // of slides in the document.
    dialog.setMinMax(1, 9999);
    if (controls.rangeSlides) {
        dialog.setPrintRange(QAbstractPrintDialog::PageRange);
        dialog.setFromTo(controls.from, controls.to);
    } else {
        dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    }
    KoreanLabels(dialog);
    // The toolkit sets its controls again for each printer chosen: the labels and the page field follow.
    if (auto* printers = dialog.findChild<QComboBox*>("printers"))
        QObject::connect(printers, &QComboBox::currentIndexChanged, &dialog, [&dialog] { KoreanLabels(dialog); });
    // A page list from the logic takes the place of the range chosen above. Its button is checked
    // here, so the relabelling on show leaves the field open for typing.
    if (!controls.pageList.empty()) {
        auto* pages = dialog.findChild<QRadioButton*>("pagesRadioButton");
        auto* edit = dialog.findChild<QLineEdit*>("pagesLineEdit");
        if (pages && edit) {
            pages->setChecked(true);
            edit->setText(Q(controls.pageList));
        }
    }
    // The dialog takes over the tab, so it is not deleted here; the pointer stays good for the
    // Read after exec because the dialog is still alive then.
    auto* tab = new OptionsTab(logic, controls);
    dialog.setOptionTabs({tab});
    Driver driver(dialog);
    // The timer fires once exec runs its event loop, so the callback meets an open dialog. The
    // captured references hold because exec does not return before the dialog closes.
    if (opened) QTimer::singleShot(0, &dialog, [&] { opened(driver); });
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    tab->Read();  // the range and the copies were read when OK was pressed
    // The logic sees the final values and can still adjust the controls; the colour setting below
    // is taken from them afterwards.
    logic.OnAccept(controls);
    PrinterOptions options;
    // A file name here means printing to a file, and the printer name is then left unset.
    options.pdfPath = printer->outputFileName().toStdString();
    // The queue, copies and collation the user chose go to the job.
    if (options.pdfPath.empty()) options.printerName = printer->printerName().toStdString();
    // The job gets at least one copy, whatever the printer reports.
    options.copies = std::max(1, printer->copyCount());
    options.collate = printer->collateCopies();
    options.landscape = printer->pageLayout().orientation() == QPageLayout::Landscape;
    // Colour is taken from the controls and not from the printer, so the logic's choice counts
    // over a colour mode set in the dialog.
    options.colour = !controls.monochrome;
    const QSizeF points = printer->pageLayout().pageSize().size(QPageSize::Point);
    if (points.width() > 0 && points.height() > 0) {
        // The shorter side is stored as the width and the orientation is kept apart in landscape:
        // a sheet of 842 by 595 points gives width 595 and height 842. A size that is not positive
        // leaves the defaults of the options in place.
        options.paperWidthPoints = std::min(points.width(), points.height());
        options.paperHeightPoints = std::max(points.width(), points.height());
    }
    return options;
}

}  // namespace platform
