// The options dialog's "Names" page of the Linux program: the rules of
// rules.txt, numbered, with "Remove"; a box for each preset; the file's lines
// that are no rule below. What it shows and writes is
// ui/model/name_edit_dialog.h's NamesPage; Apply and OK write the changes.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <array>

#include "app/app_state.h"
#include "core/file_io.h"
#include "ui/model/name_edit_dialog.h"

namespace spintallies {

class OptionsDialog;

class NamesPageWidget : public QWidget {
public:
    NamesPageWidget(AppState& state, FileSystem& files, QWidget* parent = nullptr);

    // Writes the changes; false when that failed (the user has been told).
    bool Apply();

    QListWidget* Rules() const { return list_; }
    QPushButton* RemoveButton() const { return remove_; }
    QCheckBox* PresetBox(NamePreset preset) const { return presets_[static_cast<size_t>(preset)]; }
    QLabel* Problems() const { return problems_; }

private:
    // Shows the page's rules, boxes and problems.
    void Show();

    AppState& state_;
    FileSystem& files_;
    NamesPage page_;
    QListWidget* list_ = nullptr;
    QPushButton* remove_ = nullptr;
    std::array<QCheckBox*, kNamePresetCount> presets_{};
    QLabel* problems_ = nullptr;
};

// Adds the Names page to an options dialog, for the program's rules file.
void AddNamesPage(OptionsDialog& dialog, AppState& state, FileSystem& files);

}  // namespace spintallies
