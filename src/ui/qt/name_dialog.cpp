/*
 * Builds a dialog in one of two forms and keeps its working state in step with the widgets. A kind
 * with name fields gets line edits and a box for keeping the rule; a kind without them gets a
 * question, a history box and a warning. Each edit or toggle runs Renew, which copies the widgets
 * into dialog_, then derives the texts and the OK button's state from it. OK and Cancel only end
 * the dialog with a result, as dialog_ is already current by then.
 */
#include "ui/qt/name_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace spintallies {

NameEditDialog::NameEditDialog(const NameDialog& dialog, const SongTable& table, QWidget* parent)
    : QDialog(parent), dialog_(dialog), table_(table), shapes_(NameDialogFields(dialog.kind)) {
    setObjectName(QStringLiteral("nameDialog"));
    setWindowTitle(QString::fromStdString(NameDialogTitle(dialog.kind)));
    const NameDialogLook look = LookOfNameDialog(dialog_, table_);
    auto* layout = new QVBoxLayout(this);

    if (!shapes_.empty()) {
        auto* form = new QFormLayout;
        for (const NameFieldShape& shape : shapes_) {
            auto* edit = new QLineEdit(QString::fromStdString(FieldText(dialog_, shape.field)), this);
            edit->setObjectName(QStringLiteral("nameField%1").arg(static_cast<int>(shape.field)));
            edit->setMinimumWidth(320);
            form->addRow(QString::fromUtf8(shape.label), edit);
            fields_.push_back(edit);
            // Connected after the starting text is set, as the boxes below are after setChecked: a
            // signal during construction would run Renew before summary_ and ok_ exist.
            connect(edit, &QLineEdit::textChanged, this, [this] { Renew(); });
        }
        layout->addLayout(form);
        if (dialog_.kind == NameDialogKind::RenameAlbum) {
            // This caption is set once from the opening look, unlike the history box's, which
            // Renew rewrites.
            onlyBy_ = new QCheckBox(QString::fromStdString(look.onlyByBox), this);
            onlyBy_->setObjectName(QStringLiteral("onlyByArtist"));
            onlyBy_->setChecked(dialog_.onlyByArtist);
            layout->addWidget(onlyBy_);
            connect(onlyBy_, &QCheckBox::toggled, this, [this] { Renew(); });
        }
        keepRule_ = new QCheckBox(QString::fromUtf8(kKeepRuleBox), this);
        keepRule_->setObjectName(QStringLiteral("keepRule"));
        keepRule_->setChecked(dialog_.keepRule);
        layout->addWidget(keepRule_);
        connect(keepRule_, &QCheckBox::toggled, this, [this] { Renew(); });
    } else {
        question_ = new QLabel(this);
        question_->setObjectName(QStringLiteral("question"));
        question_->setWordWrap(true);
        layout->addWidget(question_);
        history_ = new QCheckBox(this);
        history_->setObjectName(QStringLiteral("takeOutOfHistory"));
        history_->setChecked(dialog_.history);
        layout->addWidget(history_);
        connect(history_, &QCheckBox::toggled, this, [this] { Renew(); });
        warning_ = new QLabel(QString::fromUtf8(kCannotBeUndone), this);
        warning_->setObjectName(QStringLiteral("warning"));
        warning_->setWordWrap(true);
        layout->addWidget(warning_);
    }
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setWordWrap(true);
    summary_->setMinimumWidth(380);
    layout->addWidget(summary_);

    ok_ = new QPushButton(QString::fromUtf8(kNameDialogOk), this);
    ok_->setObjectName(QStringLiteral("okButton"));
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8(kNameDialogCancel), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Fills the question, history box and summary, created without text, and sets OK's first
    // state.
    Renew();
}

void NameEditDialog::Renew() {
    // fields_ and shapes_ run in parallel, one edit per shape in the same order: the text of
    // fields_[1] goes to the field named by shapes_[1].
    for (size_t i = 0; i < fields_.size(); ++i) FieldText(dialog_, shapes_[i].field) = fields_[i]->text().toStdString();
    // Boxes that this kind does not have stay null and leave their flags as they were passed in.
    if (onlyBy_) dialog_.onlyByArtist = onlyBy_->isChecked();
    if (keepRule_) dialog_.keepRule = keepRule_->isChecked();
    if (history_) dialog_.history = history_->isChecked();
    // Taken only after the copying above, so that the look answers the latest input.
    const NameDialogLook look = LookOfNameDialog(dialog_, table_);
    if (question_) question_->setText(QString::fromStdString(look.question));
    if (history_) {
        history_->setText(QString::fromStdString(look.historyBox));
        // Disabling leaves the check mark alone, so dialog_.history can still be true while the
        // box is greyed out.
        history_->setEnabled(look.historyBoxEnabled);
    }
    summary_->setText(QString::fromStdString(look.summary));
    // A hidden label takes no room in the layout, so an empty summary leaves no gap.
    summary_->setVisible(!look.summary.empty());
    ok_->setEnabled(look.okEnabled);
}

}  // namespace spintallies
