/*
 * Builds the about box at fixed pixel positions and runs its turning globe. The constructor makes
 * the widgets first and only then fills in the texts and loads the frames, since filling needs the
 * labels to exist. It does not start the timer: window activation, seen in event(), starts or
 * stops it, and each tick draws one frame onto the PaintSurface, which keeps the pixels for later
 * repaints. The frame counter survives a stop, so the globe goes on from where it stood.
 */
#include "desktop/AboutBox.h"

#include "desktop/platform/Bitmaps.h"
#include "desktop/platform/QtText.h"
#include "desktop/platform/WindowFonts.h"
#include "desktop/platform/WindowPlacement.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>

namespace quillon {

namespace {

constexpr int kClientWidth = 401;
constexpr int kClientHeight = 222;
// The bitmaps W1 to W16 make one full turn; at 300 ms a frame that takes 4.8 seconds.
constexpr int kFrameCount = 16;
constexpr int kTimerInterval = 300;

QLabel *MakeLabel(QWidget *parent, const char *name, int x, int y, const QFont &font) {
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->move(x, y);
    return label;
}

void SetLabelText(QLabel *label, const std::string &text) {
    label->setText(FromUtf8(text));
    label->adjustSize(); // labels size themselves to their text
}

} // namespace

PaintSurface::PaintSurface(QWidget *parent) : QWidget(parent) {}

void PaintSurface::Draw(const QImage &image, QPoint topLeft) {
    // The canvas follows the widget's size. It starts as a null image, so the first drawing also
    // comes through here; after a resize the old pixels stay at the top left and any new area is
    // transparent. The unnamed painter ends with its statement, before grown is copied.
    if (canvas_.size() != size()) {
        QImage grown(size(), QImage::Format_ARGB32);
        grown.fill(Qt::transparent);
        QPainter(&grown).drawImage(0, 0, canvas_);
        canvas_ = grown;
    }
    QPainter painter(&canvas_);
    painter.setCompositionMode(QPainter::CompositionMode_Source); // opaque, over what was there
    painter.drawImage(topLeft, image);
    painter.end();
    update();
}

void PaintSurface::paintEvent(QPaintEvent *) {
    if (canvas_.isNull())
        return;
    QPainter(this).drawImage(0, 0, canvas_);
}

InsetCaptionButton::InsetCaptionButton(const QString &caption, int captionLeft, QWidget *parent)
    : QPushButton(caption, parent), captionLeft_(captionLeft) {}

void InsetCaptionButton::paintEvent(QPaintEvent *) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The caption is taken out of the option so that the style draws the button without text; it
    // is then drawn separately, because its left edge has to start at captionLeft_.
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    QRect area = rect().adjusted(captionLeft_, 0, 0, 0);
    // The caption is drawn apart from the button, so the style's shift for a pressed button has to
    // be applied to it by hand.
    if (isDown())
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    painter.drawItemText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                         isEnabled(), caption, QPalette::ButtonText);
}

AboutBox::AboutBox(Platform &platform, const AboutTexts &texts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      platform_(platform) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About this Program"));
    setFont(DialogFont());
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    setFixedSize(kClientWidth, kClientHeight);

    closeButton = new InsetCaptionButton(QStringLiteral("     &Close"), 5, this);
    closeButton->setObjectName(QStringLiteral("WorldButton"));
    closeButton->setGeometry(315, 176, 69, 25);
    closeButton->setDefault(true);
    connect(closeButton, &QPushButton::clicked, this, &AboutBox::CloseBox);

    globeTimer = new QTimer(this);
    globeTimer->setObjectName(QStringLiteral("Timer1"));
    globeTimer->setInterval(kTimerInterval);
    connect(globeTimer, &QTimer::timeout, this, &AboutBox::NextGlobeFrame);

    companyLabel = MakeLabel(this, "Label1", 73, 142, SansFont(27, {.bold = true, .italic = true}));
    globe = new PaintSurface(this);
    globe->setObjectName(QStringLiteral("PaintBox1"));
    globe->setGeometry(14, 151, 49, 49);
    sloganLabel = MakeLabel(this, "Label2", 76, 176, SansFont(16, {.italic = true}));
    titleLabel = MakeLabel(this, "Label3", 12, 16, SansFont(23, {.bold = true, .italic = true}));
    versionLabel = MakeLabel(this, "Label4", 24, 80, font());
    creditsLabel = MakeLabel(this, "Label5", 25, 112, font());

    picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image2"));
    picture->setGeometry(264, 88, 115, 43);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setPixmap(QPixmap::fromImage(LoadBitmapResource(QStringLiteral("ABOUT"))));

    closeButton->setFocus();
    FillTextsAndFrames(texts);
}

AboutBox::~AboutBox() {
    ReleaseFrames();
}

void AboutBox::FillTextsAndFrames(const AboutTexts &texts) {
    SetLabelText(companyLabel, texts.company);
    SetLabelText(sloganLabel, texts.slogan);
    SetLabelText(titleLabel, texts.captionPrefix);
    SetLabelText(versionLabel, texts.version);
    SetLabelText(creditsLabel, texts.credits);
    frameNumber = 1;
    // A second call replaces the frames instead of adding to them. W1 lands at index 0 and W16 at
    // index 15.
    globeFrames.clear();
    for (int n = 1; n <= kFrameCount; ++n)
        globeFrames.push_back(
            std::make_unique<QImage>(LoadBitmapResource(QStringLiteral("W%1").arg(n))));
}

void AboutBox::ToggleGlobe() {
    if (globeTimer->isActive())
        globeTimer->stop();
    else
        globeTimer->start();
}

void AboutBox::NextGlobeFrame() {
    // frameNumber runs from 1 to 16 while the index runs from 0 to 15. From the initial 1, k is 1,
    // so the first tick draws W2 and leaves 2; at 15 it draws W16 and leaves 16; then 16 % 16 is
    // 0, which draws W1 and leaves 1 again.
    const int k = frameNumber % kFrameCount;
    frameNumber = k + 1;
    if (k < static_cast<int>(globeFrames.size()))
        globe->Draw(*globeFrames[static_cast<std::size_t>(k)], QPoint(1, 1));
}

void AboutBox::CloseBox() {
    close();
}

// Once the frames are gone, the size check in NextGlobeFrame makes a further tick draw nothing.
void AboutBox::ReleaseFrames() {
    while (!globeFrames.empty())
        globeFrames.pop_back(); // from the last to the first
}

bool AboutBox::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        // The first activation finds the flag unset and starts the globe. Coming back from another
        // application only clears the flag, so the globe keeps its state; coming back from another
        // window of this application toggles it.
        if (leftForOtherApplication_)
            leftForOtherApplication_ = false;
        else
            ToggleGlobe();
        break;
    case QEvent::WindowDeactivate:
        // By now the application knows its new active window; none means the
        // user went to another program.
        leftForOtherApplication_ = QApplication::activeWindow() == nullptr;
        break;
    default:
        break;
    }
    return QDialog::event(event);
}

void AboutBox::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Centred on the screen by its frame, once the window manager has framed it.
    CentreWhenFramed(*this);
}

void AboutBox::keyPressEvent(QKeyEvent *event) {
    // Esc does not close the box; Enter and space reach the close button.
    if (event->key() == Qt::Key_Escape) {
        // Returning here keeps the key from QDialog, whose own handling of Esc would reject the
        // dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace quillon
