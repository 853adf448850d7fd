// Language.h — the player-visible texts: one Content table per language, read from the
// packaged "Data/languages" XML.
//
// Contract:
//   - Content lookups by a key the table lacks throw DataError naming the language and the key;
//     adding a key twice throws too. A Language holds its tables in file order and finds a table
//     by exact (case-sensitive) name; with two tables of one name the first wins.
//   - Pointers and references returned stay valid as long as the Language lives and no table is
//     added.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace GameCore {

// One language's table: text key -> text.
class Content {
public:
    // An empty table for the named language.
    explicit Content(std::string name) : _name(std::move(name)) {}

    // The language name as written in the file ("english").
    const std::string& Name() const { return _name; }
    // The text of a key; throws DataError when the key is missing.
    const std::string& operator[](std::string_view key) const;
    // Adds a text; throws DataError when the key is already present.
    void Add(std::string key, std::string text);
    // True when the table holds the key.
    bool Contains(std::string_view key) const { return _text.find(key) != _text.end(); }
    // Number of texts.
    size_t Count() const { return _text.size(); }

private:
    std::string _name;
    std::map<std::string, std::string, std::less<>> _text;
};

// All language tables, in file order.
class Language {
public:
    // Creates an empty table named `name`, appends it and returns it.
    Content& Add(std::string name);
    // The first table named exactly `name`, or nullptr.
    const Content* operator[](std::string_view name) const;
    // Number of tables.
    size_t Count() const { return _list.size(); }

private:
    std::deque<Content> _list;  // a deque keeps earlier tables in place when one is added
};

// Reads the language XML (see the reader's rules in Language.cpp); fileName names the file in errors.
Language ParseLanguages(std::string_view xmlText, std::string_view fileName);

// Every text key the game looks up; each language table must hold all of them.
extern const std::vector<std::string_view> RequiredTextKeys;

}  // namespace GameCore
