#pragma once

// The update notice: a 345 × 268 borderless window kept on top, in the bottom-right corner of the
// screen, with both version numbers, the release notes, a download button and a skip button.

#include <QDialog>

#include <filesystem>
#include <memory>

#include "app/update_check.h"
#include "ui/desktop.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace lecdl {

// How the update window was left.
enum class UpdateOutcome {
  GoOn,  // skipped an update that may be skipped: start-up goes on
  End,   // download chosen, mandatory update confirmed, or closed otherwise: start-up ends
};

class UpdateWindow : public QDialog {
  Q_OBJECT

 public:
  // Milliseconds per fade step.
  static constexpr int kFadeStepMs = 2;

  UpdateWindow(UpdateDecision decision, std::shared_ptr<Desktop> desktop, QWidget* parent = nullptr);

  // Applies the skin of `workDir`, fills the texts, takes the corner and fades in without taking
  // input; then waits until the window is closed.
  UpdateOutcome Run(const std::filesystem::path& workDir);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void DownloadNewest();
  void SkipUpdate();
  // Fades out and closes with `outcome`.
  void Leave(UpdateOutcome outcome);

  UpdateDecision decision_;
  std::shared_ptr<Desktop> desktop_;
  QLabel* versions_;
  QPlainTextEdit* notes_;
  QPushButton* download_;
  QPushButton* skip_;
  UpdateOutcome outcome_ = UpdateOutcome::End;
};

}  // namespace lecdl
