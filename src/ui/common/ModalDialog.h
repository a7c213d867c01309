#pragma once

#include <functional>

class QDialog;

// Shows a dialog of ours modally and waits for it. A test queues what the user does in it instead; the
// dialog is then shown, the queued step acts on it, and its result is given back at once.
namespace ModalDialog {

int run(QDialog& dialog);

void script();
void queue(const std::function<void(QDialog&)>& userStep);
int waiting(); // queued steps not yet used

} // namespace ModalDialog
