#include "dialogs/profile_dialog.h"

#include "dialogs/changed_file_check.h"
#include "dialogs/end_buttons.h"
#include "mail/send_mail.h"
#include "storage/profile_file.h"
#include "widgets/cp1252.h"
#include "widgets/line_field.h"
#include "widgets/message_box.h"
#include "widgets/message_edit.h"
#include "widgets/mnemonic.h"
#include "widgets/widget_text.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace morvane {
namespace {

// The game's worlds are numbered from 1 and run into the hundreds.
constexpr int kServerNumberDigits = 3;

// True for what the server number must be on "OK.": digits alone, at least
// one. A longer number already in the profile is kept as it is.
bool IsServerNumber(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// True when `after` is `before` with one stretch of characters taken out.
bool OnlyRemoves(const QString& before, const QString& after) {
    if (after.size() >= before.size())
        return false;
    qsizetype same = 0;
    while (same < after.size() && after.at(same) == before.at(same))
        ++same;
    return before.endsWith(QStringView(after).mid(same));
}

// The field's own rules (one line, digits, cp1252), and up to three digits
// typed. An edit that only takes characters out is always taken, so that a
// number edited by hand in the file (a letter, a space) can be mended one
// key at a time; "OK." then tells whether it will do.
class ServerNumberValidator : public LineFieldValidator {
  public:
    explicit ServerNumberValidator(QLineEdit* field)
        : LineFieldValidator(LineField::DigitsOnly | LineField::Cp1252Only, field), before_(field->text()) {
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
    }

    // Before the program sets the field's text: that text is taken as it
    // is, and the edits after it are judged against it. (A field whose
    // text its validator refused lets every later edit through.)
    void startFrom(const QString& text) { before_ = text; }

    State validate(QString& input, int& pos) const override {
        if (input == before_ || OnlyRemoves(before_, input))
            return Acceptable;
        const State state = LineFieldValidator::validate(input, pos);
        if (state == Acceptable && input.size() > kServerNumberDigits && input.size() > before_.size())
            return Invalid;
        return state;
    }

  private:
    QString before_; // the text the edit starts from
};

// A width for a field that shows about `characters` digits or letters, so
// that the form shows what each field is for and grows with the font.
int WidthForCharacters(const QLineEdit& field, int characters) {
    return field.minimumSizeHint().width() +
           field.fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('0')));
}

class ProfileDialog : public QDialog {
  public:
    ProfileDialog(QWidget* parent, SenderProfile& profile, FileStamp& onDisk)
        : QDialog(parent), profile_(profile), onDisk_(onDisk) {
        setWindowTitle(QStringLiteral("Konfiguration des Benutzerprofils"));
        buildControls();
        showProfile();
        userId_->setFocus();
    }

  private:
    void buildControls() {
        // A "&#N;" reference would silently change the password (and the
        // others are digits anyway), so these fields refuse what cp1252
        // cannot hold.
        userId_ = new LineField(this, LineField::DigitsOnly | LineField::Cp1252Only);
        userId_->setObjectName(QStringLiteral("userIdField"));
        userId_->setMaximumWidth(WidthForCharacters(*userId_, 12));
        password_ = new LineField(this, LineField::Cp1252Only);
        password_->setObjectName(QStringLiteral("passwordField"));
        password_->setEchoMode(QLineEdit::Password);
        password_->setMaximumWidth(WidthForCharacters(*password_, 28));
        serverNumber_ = new LineField(this, LineField::DigitsOnly | LineField::Cp1252Only);
        serverNumber_->setObjectName(QStringLiteral("serverNumberField"));
        serverNumberRules_ = new ServerNumberValidator(serverNumber_);
        serverNumber_->setValidator(serverNumberRules_);
        serverNumber_->setMaximumWidth(WidthForCharacters(*serverNumber_, kServerNumberDigits + 1));
        signature_ = new MessageEdit(this);
        signature_->setObjectName(QStringLiteral("signatureEdit"));
        signature_->setMinimumSize(signature_->fontMetrics().averageCharWidth() * 80,
                                   signature_->fontMetrics().lineSpacing() * 4);

        // Labels above their fields, as the dialog always had them.
        auto* form = new QFormLayout;
        form->setRowWrapPolicy(QFormLayout::WrapAllRows);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        // Alt with the underlined letter goes to each field and button.
        form->addRow(buddyLabel(QStringLiteral("&BenutzerID(Nicht Name):"), userId_), userId_);
        form->addRow(buddyLabel(QStringLiteral("&Passwort:"), password_), password_);
        form->addRow(buddyLabel(QStringLiteral("&Server-Nummer (1-?):"), serverNumber_), serverNumber_);
        form->addRow(buddyLabel(QStringLiteral("Persönliche S&ignatur:"), signature_), signature_);

        const EndButtons buttons = AddEndButtons(*this, QStringLiteral("&OK."), QStringLiteral("okButton"),
                                                 QStringLiteral("&Abbruch"), QStringLiteral("cancelButton"));

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(buttons.box);

        setTabOrder(userId_, password_);
        setTabOrder(password_, serverNumber_);
        setTabOrder(serverNumber_, signature_);
        setTabOrder(signature_, buttons.accept);
        setTabOrder(buttons.accept, buttons.reject);
    }

    QLabel* buddyLabel(const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        buddy->setAccessibleName(WithoutMnemonic(text));
        return label;
    }

    void showProfile() {
        // Stays "1" even when the dialog is left without "OK.".
        profile_.serverNumber = ServerNumberOrDefault(profile_.serverNumber);
        userId_->setText(ToWidgetText(profile_.userId));
        password_->setText(ToWidgetText(profile_.password));
        // As held, whatever it holds: "OK." tells when it will not do.
        const QString serverNumber = ToWidgetText(profile_.serverNumber);
        serverNumberRules_->startFrom(serverNumber);
        serverNumber_->setText(serverNumber);
        SetEditText(*signature_, profile_.signature);
    }

    void accept() override {
        if (refuseForeignCharacters() || refuseServerNumber())
            return;
        if (ChangedMeanwhile(this, kProfileFileName, kMaxProfileFileBytes, onDisk_,
                             "Mit \"OK.\" \xFC"
                             "berschreibst du sie trotzdem mit den Angaben hier, mit \"Abbruch\" bleibt "
                             "sie, wie sie jetzt ist."))
            return;
        takeFieldsAndSave();
        QDialog::accept();
    }

    // A character cp1252 cannot hold can only have come past the fields'
    // own rules; saved as a reference it would silently change the value.
    // True when one was found and the user told which field holds it.
    bool refuseForeignCharacters() {
        const struct {
            const QLineEdit* field;
            const char* name;
        } fields[] = {{userId_, "BenutzerID"}, {password_, "Passwort"}, {serverNumber_, "Server-Nummer"}};
        for (const auto& f : fields) {
            if (!FitsCp1252(f.field->text())) {
                ShowMessage(this, QStringLiteral("Fehler"),
                            QStringLiteral("Das Feld \"%1\" enthält ein Zeichen, das nicht gespeichert "
                                           "werden kann.\nDas Profil wurde nicht gespeichert.")
                                .arg(QLatin1String(f.name)));
                return true;
            }
        }
        return false;
    }

    // A number with a letter or a space, or none, would name no world: it is
    // never cut or mended silently. True when the user was told.
    bool refuseServerNumber() {
        const QString number = serverNumber_->text();
        if (IsServerNumber(number))
            return false;
        const QString holds = number.isEmpty() ? QStringLiteral("das Feld ist leer")
                                               : QStringLiteral("im Feld steht \"%1\"").arg(number);
        ShowMessage(this, QStringLiteral("Fehler"),
                    QStringLiteral("Die Server-Nummer besteht aus einer bis drei Ziffern, zum Beispiel 12; "
                                   "%1.\nDas Profil wurde nicht gespeichert.")
                        .arg(holds));
        serverNumber_->setFocus();
        serverNumber_->selectAll();
        return true;
    }

    void takeFieldsAndSave() {
        profile_.userId = FieldText(*userId_);
        profile_.password = FieldText(*password_);
        profile_.serverNumber = FieldText(*serverNumber_);
        profile_.signature = EditText(*signature_);
        const SaveResult saved = SaveProfile(profile_);
        if (saved.ok) {
            // Stamped from the bytes written, not read back: a change made
            // by someone else right after the save still counts as theirs.
            onDisk_ = StampOfBytes(ProfileFileImage(profile_).bytes);
            return;
        }
        ShowMessage(this, QStringLiteral("Fehler"),
                    QStringLiteral("Das Profil konnte nicht in der Datei %1 gespeichert werden.\n%2\n\n"
                                   "Die neuen Angaben gelten bis zum Ende des Programms.")
                        .arg(QLatin1String(kProfileFileName.data(), qsizetype(kProfileFileName.size())),
                             ToWidgetText(saved.reason)));
    }

    SenderProfile& profile_;
    FileStamp& onDisk_;
    LineField* userId_ = nullptr;
    LineField* password_ = nullptr;
    LineField* serverNumber_ = nullptr;
    ServerNumberValidator* serverNumberRules_ = nullptr;
    MessageEdit* signature_ = nullptr;
};

} // namespace

bool EditProfile(QWidget* parent, SenderProfile& profile, FileStamp& onDisk) {
    ProfileDialog dialog(parent, profile, onDisk);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace morvane
