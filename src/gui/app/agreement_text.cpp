/*
 * Keeps the agreement's heading and body as fixed strings and returns a new QString on each call.
 * The panel shows the body as plain text, so the blank lines ("\n\n") are the only thing that
 * separates the six numbered sections on screen.
 */
#include "gui/app/agreement_text.h"

namespace orvane::gui {

// AgreementPanel shows this in bold above the text box.
QString agreementHeading() {
    return QStringLiteral("Orvane Licence Agreement and Limited Warranty");
}

// The body is plain text, not HTML: setPlainText shows the quotes and line breaks exactly as
// written. Its first paragraph speaks of ticking the box and of "Exit", which match the check box
// and button of the agreement window. If those captions change, this wording has to change with
// them.
QString agreementText() {
    return QStringLiteral(
        "Please read this agreement before you use Orvane. By ticking the box below and starting the "
        "program you accept it. If you do not accept it, leave the program with \"Exit\".\n"
        "\n"
        "1. Licence. Orvane is freeware. You may install and use it on any number of computers, at home "
        "or at work, without paying a fee. You may copy it and give it away, provided that you pass it on "
        "whole and unchanged, together with this agreement, and that you ask no money for it.\n"
        "\n"
        "2. Restrictions. You may not sell Orvane, rent it out, or present it as your own work. You may "
        "not remove or alter this agreement or the program's name and version.\n"
        "\n"
        "3. Your responsibility. Orvane collects e-mail addresses from files that you choose. You alone "
        "decide which files you give it and what you do with the lists it writes. Respect the privacy of "
        "the people whose addresses you handle and obey the laws on personal data and on unsolicited "
        "mail that apply to you. Do not use Orvane to send mail to people who did not ask for it.\n"
        "\n"
        "4. No warranty. Orvane is provided \"as is\", without warranty of any kind, express or implied, "
        "including but not limited to the warranties of merchantability, fitness for a particular "
        "purpose and non-infringement. The whole risk as to the quality and performance of the program "
        "is with you. Keep copies of the files you work on.\n"
        "\n"
        "5. Limitation of liability. In no event shall the authors or distributors of Orvane be liable "
        "for any damages whatsoever, including lost data, lost profits, business interruption or any "
        "other direct, indirect, incidental or consequential loss, arising out of the use of the program "
        "or the inability to use it, even if they have been told that such damages may occur.\n"
        "\n"
        "6. Whole agreement. This is the whole agreement between you and the authors of Orvane about the "
        "program. If a part of it cannot be enforced where you live, the rest still applies.");
}

} // namespace orvane::gui
