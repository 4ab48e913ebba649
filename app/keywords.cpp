/*
 * Holds the keyword table and the two functions around the argument text: argumentText joins the
 * words, and matchKeyword runs down the table for a keyword that ends the result. The row returned
 * points into the static table, so it stays valid for the whole run.
 */
#include "app/keywords.h"

// The extra slot is for the null row that stops the search. A new row needs kKeywordRows raised
// with it, or the initialisers no longer fit the array.
const KeywordMessage g_keywordMessages[kKeywordRows + 1] = {
    {"/segg", "Ouch! That switch is rather cheeky. Sit down and try /? instead."},
    {"/?", "Type /help for help!"},
    {"/help", "Type /h for real help!!"},
    {"/h", "Type /S.O.S. for real-real help!!!"},
    {"/S.O.S.", "Type /ireallyneedhelp for the ultimate help!!!!"},
    {"/ireallyneedhelp",
     "Now comes the help: try your groupname as a commandline param., w/o spec. chars!\n"
     "Names with two or more words must be typed WITHOUT spaces...\n"
     "Example: OPALUX tulp"},
    {"tulp", "You're a bunch of coolnezs!"},
    {"pixelmolnar", "Pixelmolnar: your plasma screens still keep our CRTs warm in winter!"},
    {"bitcsiga", "Bitcsiga, slow but steady - that scroller was worth the wait!"},
    {"rasterfox", "Rasterfox: thanks for the copper bars, we counted every single one."},
    {"kazettakor", "Kazettakor, may your tapes never tangle and your loaders never hang!"},
    {"sinustrio", "Sinustrio: three coders, one sine table, endless wobbling. Respect!"},
    {"vektorvarazs", "Vektorvarazs, your glenz cube made our 386 sweat. Keep spinning!"},
    {"copperkert", "Copperkert: the greenest gradients this side of the Danube. Hi there!"},
    {"modemmokus", "Modemmokus, thanks for the 2400 baud nights and the BBS chats!"},
    {"floppyfront", "Floppyfront: still shipping on 720K disks? You are true heroes."},
    {"chiptune-lab", "Chiptune-Lab, your modules loop in our heads all day long. Greets!"},
    {"lowresbrigad", "Lowres Brigad: 320x200 forever! Thanks for the fab pixel art."},
    {"szoftkukac", "Szoftkukac, keep crawling through the code - bug-free as ever!"},
    {"demodrotos", "Demodrotos: see you at the next party, the first round is on us."},
    {"bytebarlang", "Bytebarlang, greetings deep into your cave of assembly listings!"},
    {"tapetaszoft", "Tapetaszoft: your tiled backgrounds are the best wallpaper in town."},
    {"nullakettes", "Nullakettes, zero bugs and two floppies: that's the spirit. Hello!"},
    {nullptr, nullptr},
};

const KeywordMessage* matchKeyword(std::string_view arguments) {
    for (const KeywordMessage* row = g_keywordMessages; row->keyword; ++row) {
        // There is no test for a word boundary, so "issues/tulp" matches "tulp" as well. If two
        // keywords end the same text, the earlier row wins.
        if (arguments.ends_with(row->keyword)) return row;
    }
    return nullptr;
}

std::string argumentText(std::span<const char* const> arguments) {
    std::string text;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // The blank depends on the position alone, so a null or empty word still leaves its own:
        // "a", null, "b" gives two blanks between the letters.
        if (i > 0) text += ' ';
        if (arguments[i]) text += arguments[i];
    }
    return text;
}
