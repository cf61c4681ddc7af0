// The about box: title, version and credits beside a fixed picture and a
// small globe that turns while the box is open.
#pragma once

#include "desktop/platform/Platform.h"

#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QTimer;

namespace quillon {

// A surface that keeps what was drawn on it: every frame goes over the one
// before, nothing is cleared in between. Until the first drawing it shows
// the window's background.
class TPaintBox : public QWidget {
  public:
    explicit TPaintBox(QWidget *parent);
    void Draw(const QImage &image, QPoint topLeft);
    // What the surface holds now (transparent where nothing was drawn).
    const QImage &Canvas() const { return canvas_; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QImage canvas_;
};

// A push button whose caption starts a few pixels inside its left edge.
class TCaptionButton : public QPushButton {
  public:
    TCaptionButton(const QString &caption, int captionLeft, QWidget *parent);
    // Where the caption starts, from the button's left edge.
    int CaptionLeft() const { return captionLeft_; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    int captionLeft_;
};

class AboutBox : public QDialog {
    Q_OBJECT

  public:
    explicit AboutBox(Platform &platform, QWidget *parent = nullptr);
    ~AboutBox() override;

    TCaptionButton *WorldButton = nullptr;
    QTimer *Timer1 = nullptr;
    QLabel *Label1 = nullptr;
    TPaintBox *PaintBox1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Image2 = nullptr;
    int FrameNumber = 1;
    std::vector<std::unique_ptr<QImage>> GlobeFrames;

    void FormCreate();
    void FormActivate();
    void Timer1Timer();
    void WorldButtonClick();
    void FormDestroy();

  protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    Platform &platform_;
    // Set when the box lost the focus to another application: coming back
    // from there is no activation of ours.
    bool leftForOtherApplication_ = false;
};

} // namespace quillon
