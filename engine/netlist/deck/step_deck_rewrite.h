// The small passes over one step's copy of the deck between parameter
// substitution and subcircuit expansion: the temperature a step runs at, and the
// tidying of the card list for the expander and the element readers (library
// statements commented out, comment cards removed, coupling cards over more than
// two inductors split into pairs). None depends on the number type; each takes
// the head of the deck (the title card).
#pragma once

namespace tarvex {

class Card;

// The temperature of the first .temp or .opt card that gives one; 27 when none does.
double DeckTemperature(const Card* deck);
// Library statements that are neither .model cards nor inside a subcircuit
// definition become comments.
void CommentOutLibraryStatements(Card* deck);
// Removes every comment card after the head.
void DeleteCommentCards(Card* deck);
// Splits each coupling card that names more than two inductors into one card per
// pair; raises on a coupling card with a repeated or a missing inductor.
void ExpandMutualInductances(Card* deck);

} // namespace tarvex
