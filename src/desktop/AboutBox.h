// The about box: title, version and credits beside a fixed picture and a
// small globe that turns while the box is open.
#pragma once

#include "core/AboutTexts.h"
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
class PaintSurface : public QWidget {
  public:
    explicit PaintSurface(QWidget *parent);
    void Draw(const QImage &image, QPoint topLeft);
    // What the surface holds now (transparent where nothing was drawn).
    const QImage &Canvas() const { return canvas_; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QImage canvas_;
};

// A push button whose caption starts a few pixels inside its left edge.
class InsetCaptionButton : public QPushButton {
  public:
    InsetCaptionButton(const QString &caption, int captionLeft, QWidget *parent);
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
    // Shows the texts as they are now; later changes of them are not shown.
    AboutBox(Platform &platform, const AboutTexts &texts, QWidget *parent = nullptr);
    ~AboutBox() override;

    InsetCaptionButton *closeButton = nullptr;
    QTimer *globeTimer = nullptr;
    QLabel *companyLabel = nullptr;
    PaintSurface *globe = nullptr;
    QLabel *sloganLabel = nullptr;
    QLabel *titleLabel = nullptr;
    QLabel *versionLabel = nullptr;
    QLabel *creditsLabel = nullptr;
    QLabel *picture = nullptr;
    int frameNumber = 1;
    std::vector<std::unique_ptr<QImage>> globeFrames;

    void FillTextsAndFrames(const AboutTexts &texts);
    void ToggleGlobe();
    void NextGlobeFrame();
    void CloseBox();
    void ReleaseFrames();

  protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

  private:
    Platform &platform_;
    // Set when the box lost the focus to another application: coming back
    // from there is no activation of ours.
    bool leftForOtherApplication_ = false;
};

} // namespace quillon
