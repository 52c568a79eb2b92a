#include "dialogs/profile_dialog.h"

#include "dialogs/changed_file_check.h"
#include "storage/profile_file.h"
#include "widgets/cp1252.h"
#include "widgets/line_field.h"
#include "widgets/message_box.h"
#include "widgets/message_edit.h"
#include "widgets/widget_text.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {
namespace {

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
        serverNumber_->setMaximumWidth(WidthForCharacters(*serverNumber_, 2));
        connect(serverNumber_, &QLineEdit::textEdited, this, &ProfileDialog::keepOneServerCharacter);
        signature_ = new MessageEdit(this);
        signature_->setObjectName(QStringLiteral("signatureEdit"));
        signature_->setMinimumSize(signature_->fontMetrics().averageCharWidth() * 80,
                                   signature_->fontMetrics().lineSpacing() * 4);

        // Labels above their fields, as the dialog always had them.
        auto* form = new QFormLayout;
        form->setRowWrapPolicy(QFormLayout::WrapAllRows);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        form->addRow(buddyLabel(QStringLiteral("BenutzerID(Nicht Name):"), userId_), userId_);
        form->addRow(buddyLabel(QStringLiteral("Passwort:"), password_), password_);
        form->addRow(buddyLabel(QStringLiteral("Server-Nummer (1-?):"), serverNumber_), serverNumber_);
        form->addRow(buddyLabel(QStringLiteral("Persönliche Signatur:"), signature_), signature_);

        auto* buttons = new QDialogButtonBox(this);
        QPushButton* ok = buttons->addButton(QStringLiteral("OK."), QDialogButtonBox::AcceptRole);
        ok->setObjectName(QStringLiteral("okButton"));
        ok->setDefault(true);
        QPushButton* cancel = buttons->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("cancelButton"));
        connect(buttons, &QDialogButtonBox::accepted, this, &ProfileDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &ProfileDialog::reject);

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(buttons);

        setTabOrder(userId_, password_);
        setTabOrder(password_, serverNumber_);
        setTabOrder(serverNumber_, signature_);
        setTabOrder(signature_, ok);
        setTabOrder(ok, cancel);
    }

    QLabel* buddyLabel(const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        buddy->setAccessibleName(text);
        return label;
    }

    void showProfile() {
        // Stays "1" even when the dialog is left without "OK.".
        DefaultServerNumber(profile_);
        userId_->setText(ToWidgetText(profile_.userId));
        password_->setText(ToWidgetText(profile_.password));
        // The field holds one character: the first one once blanks are gone.
        serverNumber_->setText(ToWidgetText(LeftPart(TrimSpaces(profile_.serverNumber), 1)));
        SetEditText(*signature_, profile_.signature);
    }

    // A digit typed after the one there is dropped, one typed in front wins.
    void keepOneServerCharacter(const QString& typed) {
        if (typed.size() >= 2)
            serverNumber_->setText(typed.trimmed().left(1));
    }

    void accept() override {
        if (refuseForeignCharacters())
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
    MessageEdit* signature_ = nullptr;
};

} // namespace

bool EditProfile(QWidget* parent, SenderProfile& profile, FileStamp& onDisk) {
    ProfileDialog dialog(parent, profile, onDisk);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace morvane
