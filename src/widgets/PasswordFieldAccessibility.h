#pragma once

class QLineEdit;

// Qt tells screen readers each edit of a line edit with the text inserted or removed, a password field's
// too. While a guarded field has the keyboard focus, and within a Masking scope, the text events of every
// line edit that does not echo what is typed carry mask characters instead (as many as the field holds),
// so that what is typed into a password field never leaves the program.
namespace PasswordFieldAccessibility {

// Masks the field's text events while it has the focus.
void guard(QLineEdit* field);

// Masks them meanwhile, for edits made while the field has no focus (clearing it as its window hides).
class Masking {
public:
    Masking();
    ~Masking();
    Masking(const Masking&) = delete;
    Masking& operator=(const Masking&) = delete;
};

} // namespace PasswordFieldAccessibility
