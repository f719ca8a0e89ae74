#pragma once

class Form;

// Shows a dialog window modal to the whole program and returns once it is hidden again (closed
// by one of its buttons or by the window system), the way a caller waits for a dialog's result.
void run_modal(Form& form);
