// Language.cpp — text tables and the language-file reader.
//
// Reader rules: elements are read in document order; an element "language" starts a new table
// named by its attribute "name"; every other element after the first "language" is one text of
// the latest table (element name = key, element text = text). Elements before the first
// "language" (the root) are skipped. Tables are not closed by end tags.
#include "GameCore/Language.h"

#include "GameCore/DataError.h"
#include "XmlText.h"

namespace GameCore {

const std::vector<std::string_view> RequiredTextKeys = {
    "main_menu_1",
    "main_menu_2",
    "main_menu_3",
    "main_menu_4",
    "exit_msg_app",
    "button_no",
    "button_yes",
    "game_menu_sound_on",
    "game_menu_sound_off",
    "game_menu_1",
    "game_menu_2",
    "game_menu_3",
    "menu_options_review",
    "menu_options_share",
    "menu_options_privacy",
    "menu_options_back",
    "share_text_dialog",
    "ad_text",
    "ad_badge",
    "ad_reward_in",
    "ad_reward_earned",
    "text_stage",
    "text_best",
    "text_rows",
    "button_close",
    "all_stages_text_1",
    "all_stages_text_2",
    "all_stages_text_3",
    "button_all_stages",
    "message_clear",
    "button_message_clear",
    "message_fail",
    "button_message_fail",
    "message_result",
    "button_message_again",
    "share_copied",
    "link_copied",
    "link_not_copied",
    "privacy_1",
    "privacy_2",
    "privacy_3",
    "privacy_4",
    "privacy_5",
    "privacy_6",
    "privacy_6_web",
    "privacy_7",
    "save_failed",
    "save_damaged",
    "resume_message",
    "resume_continue",
    "resume_new",
    "menu_options_marks_on",
    "menu_options_marks_off",
    "menu_options_keys",
    "long_turn_hint",
};

const std::string& Content::operator[](std::string_view key) const {
    auto it = _text.find(key);
    if (it == _text.end()) {
        throw DataError("text key \"" + std::string(key) + "\" is missing from language \"" + _name + "\"");
    }
    return it->second;
}

void Content::Add(std::string key, std::string text) {
    auto [it, inserted] = _text.try_emplace(std::move(key), std::move(text));
    if (!inserted) throw DataError("language \"" + _name + "\": duplicate text key \"" + it->first + "\"");
}

Content& Language::Add(std::string name) {
    return _list.emplace_back(std::move(name));
}

const Content* Language::operator[](std::string_view name) const {
    for (const Content& c : _list) {
        if (c.Name() == name) return &c;
    }
    return nullptr;
}

Language ParseLanguages(std::string_view xmlText, std::string_view fileName) {
    pugi::xml_document doc;
    Detail::LoadXml(doc, xmlText, fileName);
    Language language;
    Content* current = nullptr;
    Detail::ForEachElement(doc, [&](const pugi::xml_node& e) {
        std::string_view name = e.name();
        if (name == "language") {
            current = &language.Add(e.attribute("name").value());
            return;
        }
        if (!current) return;
        if (Detail::HasChildElement(e)) {
            throw DataError(std::string(fileName) + ": language \"" + current->Name() + "\": text \"" +
                            std::string(name) + "\" holds child elements; a text element holds text only");
        }
        try {
            current->Add(std::string(name), Detail::ElementText(e));
        } catch (const DataError& error) {
            throw DataError(std::string(fileName) + ": " + error.what());
        }
    });
    return language;
}

}  // namespace GameCore
