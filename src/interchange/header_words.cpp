// header_words.cpp - the word tables of CSV headers and how a header's
// words make a column's role and group.
#include "interchange/header_words.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace addr {

namespace {

// What a word (or a run of words) means in a header.
enum Sense : unsigned char {
  kNoSense,
  // address parts
  sName,      // name, nom, nombre, nome, naam
  sFull,      // full, complete, display: "Full Name"
  sFirst,     // first, given, vorname, prenom
  sMiddle,    // middle, tussenvoegsel
  sLast,      // last, surname, nachname, cognome
  sSecond,    // second, additional, deuxieme, segundo: "Segundo nombre"
  sSuffix,
  sCompany,
  sAttention,  // attention, c/o, z. Hd., t.a.v., presso
  sStreet,     // street, strasse, rue, calle, via, straat, rua
  sAddress,    // address, adresse, direccion, indirizzo, adres, endereco
  sLine,       // line: "Address Line 1", our own "Line 1"
  sExtra,      // a second street line: extended, complement, zusatz, apartment
  sDistrict,   // a third one: bairro, colonia, neighbourhood
  sHouse,      // house number, hausnummer, huisnummer, civico
  sNumero,     // numero, nummer, nr: the house number when alone
  sNumber,     // number, no: nothing by itself
  sPoBox,
  sCity,
  sState,
  sRegion,     // the state, unless beside a country ("Country/Region")
  sZip,        // zip, postcode, plz, cap, cep
  sPostal,     // postal, postale: with code the postal code
  sCode,
  sCountry,
  sOrder,
  sId,
  sLabel,      // formatted: a whole address
  sSt,         // "St": street or state, the values decide
  // whose address
  gHome,
  gBusiness,
  gShipping,
  gBilling,
  gOther,
  gPlain,      // default, mailing, main
  gRecipient,  // recipient, destinataire: the shipping address, or alone its name
  // not an address part
  sNot,        // e-mail, telephone, date, item, price, ...
  sGeo,        // latitude, longitude, time zone, CC
  sFiller,     // of, the, de, und, ...
};

struct Entry {
  const char* words;  // lower case, without accents, apart by one blank
  Sense sense;
  Sense also = kNoSense;
};

// [SECTION] the tables ----------------------------------------------------------

static constexpr Entry kEntries[] = {
    // names
    {"name", sName},          {"nom", sName},           {"nombre", sName},
    {"nome", sName},          {"naam", sName},          {"full", sFull},
    {"complete", sFull},      {"display", sFull},       {"contact", sFull},
    {"completo", sFull},      {"complet", sFull},       {"entier", sFull},
    {"volledige", sFull},     {"vollstandiger", sFull}, {"vollstaendiger", sFull},
    {"first", sFirst},        {"given", sFirst},        {"forename", sFirst},
    {"vorname", sFirst},      {"vornamen", sFirst},     {"prenom", sFirst},
    {"voornaam", sFirst},     {"primeiro", sFirst},     {"middle", sMiddle},
    {"initial", sMiddle},     {"tussenvoegsel", sMiddle}, {"last", sLast},
    {"surname", sLast},       {"family", sLast},        {"nachname", sLast},
    {"familienname", sLast},  {"zuname", sLast},        {"famille", sLast},
    {"apellido", sLast},      {"apellidos", sLast},     {"cognome", sLast},
    {"achternaam", sLast},    {"sobrenome", sLast},     {"apelido", sLast},
    {"ultimo", sLast},        {"second", sSecond},      {"additional", sSecond},
    {"deuxieme", sSecond},    {"segundo", sSecond},     {"secondo", sSecond},
    {"tweede", sSecond},      {"zweiter", sSecond},     {"suffix", sSuffix},
    {"suffixe", sSuffix},     {"sufijo", sSuffix},      {"namenszusatz", sSuffix},
    {"suffisso", sSuffix},    {"sufixo", sSuffix},      {"achtervoegsel", sSuffix},
    // companies
    {"company", sCompany},    {"organization", sCompany}, {"organisation", sCompany},
    {"org", sCompany},        {"firm", sCompany},       {"employer", sCompany},
    {"firma", sCompany},      {"firmenname", sCompany}, {"unternehmen", sCompany},
    {"societe", sCompany},    {"entreprise", sCompany}, {"raison sociale", sCompany},
    {"empresa", sCompany},    {"compania", sCompany},   {"organizacion", sCompany},
    {"razon social", sCompany}, {"azienda", sCompany},  {"societa", sCompany},
    {"ditta", sCompany},      {"ragione sociale", sCompany}, {"bedrijf", sCompany},
    {"bedrijfsnaam", sCompany}, {"organisatie", sCompany}, {"companhia", sCompany},
    {"organizacao", sCompany}, {"account", sCompany},
    // attention and care of
    {"attention", sAttention}, {"attn", sAttention},    {"c o", sAttention},
    {"care of", sAttention},  {"in care of", sAttention}, {"z hd", sAttention},
    {"zhd", sAttention},      {"zu handen", sAttention}, {"zu haenden", sAttention},
    {"a l attention de", sAttention}, {"atencion", sAttention}, {"a la atencion de", sAttention},
    {"attenzione", sAttention}, {"presso", sAttention}, {"t a v", sAttention},
    {"tav", sAttention},      {"ter attentie van", sAttention}, {"aos cuidados de", sAttention},
    {"cuidados", sAttention},
    // streets
    {"street", sStreet},      {"str", sStreet},         {"strasse", sStreet},
    {"rue", sStreet},         {"voie", sStreet},        {"calle", sStreet},
    {"via", sStreet},         {"straat", sStreet},      {"straatnaam", sStreet},
    {"rua", sStreet},         {"logradouro", sStreet},  {"address", sAddress},
    {"addr", sAddress},       {"adresse", sAddress},    {"anschrift", sAddress},
    {"direccion", sAddress},  {"indirizzo", sAddress},  {"adres", sAddress},
    {"endereco", sAddress},   {"morada", sAddress},     {"postal address", sAddress, gPlain},
    {"mailing address", sAddress, gPlain}, {"line", sLine}, {"linea", sLine},
    {"ligne", sLine},         {"zeile", sLine},         {"regel", sLine},
    {"linha", sLine},         {"extended", sExtra},     {"apartment", sExtra},
    {"apt", sExtra},          {"suite", sExtra},        {"unit", sExtra},
    {"zusatz", sExtra},       {"adresszusatz", sExtra}, {"complement", sExtra},
    {"complemento", sExtra},  {"toevoeging", sHouse},   {"piso", sExtra},
    {"neighborhood", sDistrict}, {"neighbourhood", sDistrict}, {"bairro", sDistrict},
    {"colonia", sDistrict},   {"barrio", sDistrict},    {"lieu dit", sDistrict},
    {"house number", sHouse}, {"house", sHouse},        {"hausnummer", sHouse},
    {"hausnr", sHouse},       {"huisnummer", sHouse},   {"numero civico", sHouse},
    {"civico", sHouse},       {"numero", sNumero},      {"nummer", sNumero},
    {"nr", sNumero},          {"number", sNumber},      {"no", sNumber},
    {"num", sNumber},         {"po box", sPoBox},       {"p o box", sPoBox},
    {"pobox", sPoBox},        {"post office box", sPoBox}, {"box", sPoBox},
    {"postfach", sPoBox},     {"bp", sPoBox},           {"b p", sPoBox},           {"boite postale", sPoBox},
    {"apartado", sPoBox},     {"casella postale", sPoBox}, {"postbus", sPoBox},
    {"caixa postal", sPoBox},
    // cities
    {"city", sCity},          {"town", sCity},          {"locality", sCity},
    {"suburb", sCity},        {"municipality", sCity},  {"village", sCity},
    {"ort", sCity},           {"stadt", sCity},         {"wohnort", sCity},
    {"gemeinde", sCity},      {"ortschaft", sCity},     {"ville", sCity},
    {"commune", sCity},       {"localite", sCity},      {"ciudad", sCity},
    {"localidad", sCity},     {"municipio", sCity},     {"poblacion", sCity},
    {"citta", sCity},         {"comune", sCity},        {"localita", sCity},
    {"plaats", sCity},        {"woonplaats", sCity},    {"stad", sCity},
    {"gemeente", sCity},      {"cidade", sCity},        {"localidade", sCity},
    {"concelho", sCity},
    // states
    {"state", sState},        {"province", sState},     {"county", sState},
    {"prefecture", sState},   {"territory", sState},    {"bundesland", sState},
    {"kanton", sState},       {"departement", sState},  {"dep", sState},
    {"provincia", sState},    {"estado", sState},       {"comunidad", sState},
    {"regione", sState},      {"provincie", sState},    {"distrito", sState},
    {"uf", sState},           {"etat", sState},         {"bundesstaat", sState},
    {"provinz", sState},      {"region", sRegion},      {"regio", sRegion},
    // postal codes
    {"zip", sZip},            {"zipcode", sZip},        {"postcode", sZip},
    {"post code", sZip},      {"eircode", sZip},        {"plz", sZip},
    {"postleitzahl", sZip},   {"code postal", sZip},    {"cp", sZip},
    {"cap", sZip},            {"codice postale", sZip}, {"cep", sZip},
    {"postal", sPostal},      {"postale", sPostal},     {"code", sCode},
    {"codigo", sCode},        {"codice", sCode},        {"cod", sCode},
    // countries
    {"country", sCountry},    {"nation", sCountry},     {"land", sCountry},
    {"staat", sCountry},      {"pays", sCountry},       {"pais", sCountry},
    {"paese", sCountry},      {"nazione", sCountry},
    // orders
    {"order", sOrder},        {"bestellung", sOrder},   {"bestell", sOrder},
    {"commande", sOrder},     {"pedido", sOrder},       {"ordine", sOrder},
    {"bestelling", sOrder},   {"bestel", sOrder},       {"encomenda", sOrder},
    {"id", sId},              {"identifier", sId},
    {"formatted", sLabel},    {"st", sSt},
    // whose address
    {"home", gHome},          {"private", gHome},       {"personal", gHome},
    {"residence", gHome},     {"residential", gHome},   {"privat", gHome},
    {"personlich", gHome},    {"persoenlich", gHome},   {"domicile", gHome},
    {"domicilio", gHome},     {"residencia", gHome},    {"particular", gHome},
    {"casa", gHome},          {"privato", gHome},       {"personale", gHome},
    {"abitazione", gHome},    {"prive", gHome},         {"thuis", gHome},
    {"pessoal", gHome},       {"business", gBusiness},  {"work", gBusiness},
    {"office", gBusiness},    {"geschaftlich", gBusiness}, {"geschaeftlich", gBusiness},
    {"dienstlich", gBusiness}, {"buro", gBusiness},     {"buero", gBusiness},
    {"arbeit", gBusiness},    {"bureau", gBusiness},    {"travail", gBusiness},
    {"professionnel", gBusiness}, {"professionnelle", gBusiness}, {"trabajo", gBusiness},
    {"oficina", gBusiness},   {"lavoro", gBusiness},    {"ufficio", gBusiness},
    {"werk", gBusiness},      {"kantoor", gBusiness},   {"zakelijk", gBusiness},
    {"trabalho", gBusiness},  {"comercial", gBusiness}, {"escritorio", gBusiness},
    {"shipping", gShipping},  {"ship", gShipping},      {"ship to", gShipping},
    {"post to", gShipping},   {"send to", gShipping},   {"mail to", gShipping},
    {"deliver to", gShipping}, {"shipment", gShipping}, {"delivery", gShipping},
    {"consignee", gShipping}, {"liefer", gShipping},    {"lieferung", gShipping},
    {"versand", gShipping},   {"livraison", gShipping}, {"expedition", gShipping},
    {"envio", gShipping},     {"entrega", gShipping},   {"spedizione", gShipping},
    {"consegna", gShipping},  {"aflever", gShipping},   {"aflevering", gShipping},
    {"verzend", gShipping},   {"verzending", gShipping}, {"bezorg", gShipping},
    {"bezorging", gShipping}, {"levering", gShipping},  {"recipient", gRecipient},
    {"empfanger", gRecipient}, {"empfaenger", gRecipient}, {"destinataire", gRecipient},
    {"destinatario", gRecipient}, {"ontvanger", gRecipient}, {"billing", gBilling},
    {"bill", gBilling},       {"bill to", gBilling},    {"sold to", gBilling},
    {"buyer", gBilling},      {"customer", gBilling},   {"purchaser", gBilling},
    {"invoice", gBilling},    {"rechnung", gBilling},   {"rechnungs", gBilling},
    {"kaufer", gBilling},     {"kaeufer", gBilling},    {"kunde", gBilling},
    {"kunden", gBilling},     {"facturation", gBilling}, {"acheteur", gBilling},
    {"client", gBilling},     {"facturacion", gBilling}, {"comprador", gBilling},
    {"cliente", gBilling},    {"fatturazione", gBilling}, {"acquirente", gBilling},
    {"factuur", gBilling},    {"facturatie", gBilling}, {"klant", gBilling},
    {"koper", gBilling},      {"cobranca", gBilling},   {"faturacao", gBilling},
    {"faturamento", gBilling}, {"other", gOther},       {"alternate", gOther},
    {"alternative", gOther},  {"weitere", gOther},      {"weiterer", gOther},
    {"weiteres", gOther},     {"andere", gOther},       {"sonstige", gOther},
    {"autre", gOther},        {"otro", gOther},         {"otra", gOther},
    {"altro", gOther},        {"altra", gOther},        {"overig", gOther},
    {"overige", gOther},      {"ander", gOther},        {"outro", gOther},
    {"outra", gOther},        {"default", gPlain},      {"mailing", gPlain},
    {"main", gPlain},         {"primary", gPlain},
    // where a subscriber signed up
    {"latitude", sGeo},       {"longitude", sGeo},      {"lat", sGeo},
    {"lng", sGeo},            {"lon", sGeo},            {"timezone", sGeo},
    {"time zone", sGeo},      {"gmtoff", sGeo},         {"dstoff", sGeo},
    {"cc", sGeo},
    // other things than addresses
    {"e mail", sNot},         {"email", sNot},          {"mail", sNot},
    {"courriel", sNot},       {"messagerie", sNot},     {"correo", sNot},
    {"electronico", sNot},    {"elettronica", sNot},    {"eletronico", sNot},
    {"phone", sNot},          {"telephone", sNot},      {"tel", sNot},
    {"telefon", sNot},        {"telefono", sNot},       {"telefone", sNot},
    {"telefoon", sNot},       {"fax", sNot},            {"mobile", sNot},
    {"mobil", sNot},          {"mobiel", sNot},         {"handy", sNot},
    {"cell", sNot},           {"cellphone", sNot},      {"cellulare", sNot},
    {"celular", sNot},        {"movil", sNot},          {"portable", sNot},
    {"telemovel", sNot},      {"pager", sNot},          {"url", sNot},
    {"web", sNot},            {"website", sNot},        {"homepage", sNot},
    {"site", sNot},           {"internet", sNot},       {"ip", sNot},
    {"date", sNot},           {"datum", sNot},          {"fecha", sNot},
    {"data", sNot},           {"time", sNot},           {"birthday", sNot},
    {"geburtstag", sNot},     {"anniversaire", sNot},   {"anniversary", sNot},
    {"note", sNot},           {"notes", sNot},          {"notiz", sNot},
    {"notizen", sNot},        {"remark", sNot},         {"remarks", sNot},
    {"comment", sNot},        {"comments", sNot},       {"bemerkung", sNot},
    {"bemerkungen", sNot},    {"commentaire", sNot},    {"nota", sNot},
    {"notas", sNot},          {"opmerking", sNot},      {"opmerkingen", sNot},
    {"message", sNot},        {"nachricht", sNot},      {"item", sNot},
    {"items", sNot},          {"lineitem", sNot},       {"product", sNot},
    {"artikel", sNot},        {"sku", sNot},            {"asin", sNot},
    {"isbn", sNot},           {"quantity", sNot},       {"qty", sNot},
    {"menge", sNot},          {"price", sNot},          {"preis", sNot},
    {"prix", sNot},           {"precio", sNot},         {"prezzo", sNot},
    {"total", sNot},          {"subtotal", sNot},       {"tax", sNot},
    {"vat", sNot},            {"steuer", sNot},         {"currency", sNot},
    {"amount", sNot},         {"betrag", sNot},         {"payment", sNot},
    {"paid", sNot},           {"method", sNot},         {"status", sNot},
    {"shipped", sNot},        {"discount", sNot},       {"coupon", sNot},
    {"promo", sNot},          {"gift", sNot},           {"weight", sNot},
    {"carrier", sNot},        {"tracking", sNot},       {"service", sNot},
    {"type", sNot},           {"typ", sNot},            {"username", sNot},
    {"user", sNot},           {"login", sNot},          {"nickname", sNot},
    {"nick", sNot},           {"password", sNot},       {"gender", sNot},
    {"sex", sNot},            {"job", sNot},            {"title", sNot},
    {"titel", sNot},          {"titre", sNot},          {"anrede", sNot},
    {"position", sNot},       {"department", sNot},     {"abteilung", sNot},
    {"profession", sNot},     {"occupation", sNot},     {"beruf", sNot},
    {"language", sNot},       {"sprache", sNot},        {"langue", sNot},
    {"idioma", sNot},         {"lingua", sNot},         {"taal", sNot},
    {"group", sNot},          {"groups", sNot},         {"gruppe", sNot},
    {"category", sNot},       {"categories", sNot},     {"kategorie", sNot},
    {"tag", sNot},            {"tags", sNot},           {"list", sNot},
    {"source", sNot},         {"created", sNot},        {"updated", sNot},
    {"modified", sNot},       {"subscribed", sNot},     {"subscription", sNot},
    {"consent", sNot},        {"opt", sNot},            {"member", sNot},
    {"rating", sNot},         {"score", sNot},          {"iban", sNot},
    {"bank", sNot},           {"card", sNot},           {"value", sNot},
    {"count", sNot},          {"record", sNot},         {"feedback", sNot},
    {"checkout", sNot},       {"transaction", sNot},    {"reference", sNot},
    {"ref", sNot},            {"uid", sNot},            {"guid", sNot},
    {"key", sNot},            {"level", sNot},          {"channel", sNot},
    {"area", sNot},           {"cargo", sNot},          {"puesto", sNot},
    {"landline", sNot},       {"hotline", sNot},        {"kategorien", sNot},
    // words between the others
    {"of", sFiller},          {"the", sFiller},         {"and", sFiller},
    {"or", sFiller},          {"de", sFiller},          {"del", sFiller},
    {"della", sFiller},       {"dello", sFiller},       {"di", sFiller},
    {"da", sFiller},          {"do", sFiller},          {"dos", sFiller},
    {"das", sFiller},         {"du", sFiller},          {"des", sFiller},
    {"la", sFiller},          {"le", sFiller},          {"les", sFiller},
    {"el", sFiller},          {"los", sFiller},         {"las", sFiller},
    {"van", sFiller},         {"der", sFiller},         {"den", sFiller},
    {"het", sFiller},         {"und", sFiller},         {"et", sFiller},
    {"y", sFiller},           {"e", sFiller},           {"en", sFiller},
    {"a", sFiller},           {"au", sFiller},          {"aux", sFiller},
    {"al", sFiller},          {"all", sFiller},         {"alla", sFiller},
    {"l", sFiller},           {"d", sFiller},           {"fur", sFiller},
    {"fuer", sFiller},        {"von", sFiller},         {"vom", sFiller},
    {"zu", sFiller},          {"in", sFiller},          {"for", sFiller},
    {"to", sFiller},          {"meio", sFiller},
};

// Two-letter words that may stand inside a compound ("orderid").
static constexpr const char* kShortParts[] = {"id", "no", "nr", "to"};

bool isPart(Sense s) { return s >= sName && s <= sSt; }
bool isGroup(Sense s) { return s >= gHome && s <= gRecipient; }

// A header cell of more words than this is a sentence, not a column name
// (a note above the header row).
constexpr int kMostHeaderWords = 6;

struct Tables {
  std::unordered_map<std::string, std::vector<const Entry*>> byFirstWord;  // longest first
  std::unordered_set<std::string> vocabulary;                              // for compounds
};

std::vector<std::string> splitBlanks(std::string_view s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == ' ') {
      if (i > start) out.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

const Tables& tables() {
  static const Tables t = [] {
    Tables t;
    for (const Entry& e : kEntries) {
      const std::vector<std::string> words = splitBlanks(e.words);
      t.byFirstWord[words[0]].push_back(&e);
      for (const std::string& w : words)
        if (w.size() >= 3) t.vocabulary.insert(w);
    }
    for (const char* w : kShortParts) t.vocabulary.insert(w);
    for (auto& [word, list] : t.byFirstWord)
      std::stable_sort(list.begin(), list.end(), [](const Entry* a, const Entry* b) {
        return splitBlanks(a->words).size() > splitBlanks(b->words).size();
      });
    return t;
  }();
  return t;
}

// [SECTION] words ----------------------------------------------------------------

// Latin-1 letters by the second byte of their UTF-8 (C3 xx), without accents.
const char* foldedC3(unsigned char b) {
  static constexpr const char* kFold[64] = {
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   // 80-8F
      "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "ss",  // 90-9F
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   // A0-AF
      "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "y",   // B0-BF
  };
  return b >= 0x80 && b <= 0xBF ? kFold[b - 0x80] : nullptr;
}

bool isLowerAscii(char c) { return c >= 'a' && c <= 'z'; }
bool isUpperAscii(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The pieces of a compound that are all known words, fewest first; empty
// when it is not one.
std::vector<std::string> compoundParts(const std::string& word) {
  const Tables& t = tables();
  const std::size_t n = word.size();
  std::vector<int> best(n + 1, -1), from(n + 1, -1);
  best[0] = 0;
  for (std::size_t end = 2; end <= n; ++end)
    for (std::size_t start = 0; start + 2 <= end; ++start) {
      if (best[start] < 0) continue;
      if (t.vocabulary.count(word.substr(start, end - start)) == 0) continue;
      if (best[end] < 0 || best[start] + 1 < best[end]) best[end] = best[start] + 1, from[end] = static_cast<int>(start);
    }
  if (best[n] < 2) return {};
  std::vector<std::string> parts;
  for (std::size_t end = n; end > 0; end = static_cast<std::size_t>(from[end]))
    parts.insert(parts.begin(), word.substr(static_cast<std::size_t>(from[end]), end - static_cast<std::size_t>(from[end])));
  return parts;
}

}  // namespace

std::vector<std::string> headerWords(std::string_view header) {
  std::vector<std::string> raw;
  std::string word;
  auto finish = [&] {
    if (!word.empty()) raw.push_back(word);
    word.clear();
  };
  char before = ' ';  // the last byte of the word as written
  for (std::size_t i = 0; i < header.size(); ++i) {
    const char c = header[i];
    const unsigned char u = static_cast<unsigned char>(c);
    if (isLowerAscii(c) || isUpperAscii(c) || isDigit(c)) {
      const bool toDigit = isDigit(c) != isDigit(before) && !word.empty();
      // "shipCity", "ZIPCode": a capital after a small letter, or the last
      // capital of a run before a small letter.
      const bool camel = !word.empty() && isUpperAscii(c) &&
                         (isLowerAscii(before) ||
                          (isUpperAscii(before) && i + 1 < header.size() && isLowerAscii(header[i + 1])));
      if (toDigit || camel) finish();
      word += isUpperAscii(c) ? static_cast<char>(c - 'A' + 'a') : c;
      before = c;
    } else if (u == 0xC3 && i + 1 < header.size() && foldedC3(static_cast<unsigned char>(header[i + 1])) != nullptr) {
      if (isDigit(before)) finish();
      word += foldedC3(static_cast<unsigned char>(header[++i]));
      before = 'a';
    } else if (u == 0xC5 && i + 1 < header.size() &&
               (static_cast<unsigned char>(header[i + 1]) == 0x92 || static_cast<unsigned char>(header[i + 1]) == 0x93)) {
      word += "oe";  // Œ œ
      ++i;
      before = 'a';
    } else if (u >= 0xC4 && u != 0xE2) {
      // Letters of other scripts stay in their word, whole.
      std::size_t len = u >= 0xF0 ? 4 : u >= 0xE0 ? 3 : 2;
      word.append(header.substr(i, len));
      i += len - 1;
      before = 'a';
    } else {
      // Blanks, punctuation, symbols (C2 xx, E2 xx): between words.
      if (u == 0xC2 || u == 0xE2) i += u == 0xC2 ? 1 : 2;
      finish();
      before = ' ';
    }
  }
  finish();
  std::vector<std::string> out;
  const Tables& t = tables();
  for (std::string& w : raw) {
    if (w.size() >= 5 && t.byFirstWord.count(w) == 0 && !isDigit(w[0])) {
      std::vector<std::string> parts = compoundParts(w);
      if (!parts.empty()) {
        out.insert(out.end(), parts.begin(), parts.end());
        continue;
      }
    }
    out.push_back(std::move(w));
  }
  return out;
}

HeaderReading readHeader(std::string_view header) {
  HeaderReading r;
  const std::vector<std::string> words = headerWords(header);
  const Tables& t = tables();
  // The senses in order, with the line numbers among them (digits).
  struct Token {
    Sense sense;
    int number;  // digits: their value; -1 otherwise
  };
  std::vector<Token> tokens;
  int unknown = 0, counted = 0;
  for (std::size_t i = 0; i < words.size();) {
    const std::string& w = words[i];
    if (isDigit(w[0])) {
      tokens.push_back({kNoSense, w.size() <= 2 ? std::atoi(w.c_str()) : 99});
      ++i;
      continue;
    }
    const Entry* match = nullptr;
    std::size_t length = 0;
    if (auto it = t.byFirstWord.find(w); it != t.byFirstWord.end())
      for (const Entry* e : it->second) {
        const std::vector<std::string> ew = splitBlanks(e->words);
        if (i + ew.size() > words.size()) continue;
        if (std::equal(ew.begin(), ew.end(), words.begin() + static_cast<std::ptrdiff_t>(i))) {
          match = e;
          length = ew.size();
          break;
        }
      }
    if (match == nullptr) {
      ++unknown;
      ++counted;
      ++i;
      continue;
    }
    if (match->sense != sFiller) ++counted;
    tokens.push_back({match->sense, -1});
    if (match->also != kNoSense) tokens.push_back({match->also, -1});
    i += length;
  }
  if (counted > kMostHeaderWords) return r;  // a sentence
  // Words we do not know outnumber those we do ("Sold Via Promoted
  // Listings"): not a column of the address.
  if (unknown > counted - unknown) {
    r.open = true;
    return r;
  }

  bool has[sFiller + 1] = {};
  int number = -1;
  Sense group = kNoSense;
  // "Address 1 - Street", "Address 2 - City": the address's number, its
  // street or city after it.
  std::size_t first = 0;
  while (first < tokens.size() && tokens[first].sense == sFiller) ++first;
  bool addressNumbered = false;
  if (first + 1 < tokens.size() && tokens[first].sense == sAddress && tokens[first + 1].number > 0) {
    for (std::size_t k = first + 2; k < tokens.size(); ++k)
      addressNumbered = addressNumbered || isPart(tokens[k].sense);
    if (addressNumbered) group = tokens[first + 1].number == 1 ? gPlain : gOther;
  }
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (addressNumbered && (k == first || k == first + 1)) continue;
    const Token& tk = tokens[k];
    if (tk.number >= 0) {
      if (number < 0) number = tk.number;
      continue;
    }
    has[tk.sense] = true;
    if (isGroup(tk.sense) && group == kNoSense) group = tk.sense;
  }
  if (has[sGeo]) {
    r.notAddress = r.geolocation = true;
    return r;
  }
  if (has[sNot]) {
    r.notAddress = true;
    return r;
  }
  bool anyPart = false;
  for (int s = sName; s <= sSt; ++s) anyPart = anyPart || has[s];
  const bool recipient = group == gRecipient;
  if (group != kNoSense) {
    r.groupNamed = true;
    r.group = group == gHome       ? Group::Home
              : group == gBusiness ? Group::Business
              : group == gShipping || group == gRecipient ? Group::Shipping
              : group == gBilling  ? Group::Billing
              : group == gOther    ? Group::Other
                                   : Group::Plain;
  }
  const bool idWords = has[sId] || has[sNumber] || has[sNumero];
  auto street = [&](Role one) {
    if (number == 2) return Role::Street2;
    if (number == 3) return Role::Street3;
    if (number > 3) return Role::Ignore;
    return one;
  };
  Role role = Role::Ignore;
  if (has[sLabel]) role = Role::Label;
  else if (has[sAttention]) role = Role::Attention;
  else if (has[sFirst]) role = has[sSecond] || has[sMiddle] || group == gOther ? Role::Middle : Role::First;
  else if (has[sMiddle]) role = Role::Middle;
  else if (has[sLast]) role = Role::Last;
  else if (has[sSuffix]) role = Role::Suffix;
  else if (has[sOrder]) role = unknown == 0 ? Role::Order : Role::Ignore;
  else if (has[sCompany]) role = idWords ? Role::Ignore : Role::Company;
  else if (has[sPoBox]) role = Role::PoBox;
  else if (has[sCountry]) role = Role::Country, r.code = has[sCode];
  else if (has[sZip] || has[sPostal]) role = has[sPostal] && has[sAddress] ? Role::Street : Role::Zip;
  else if (has[sState] || has[sRegion]) role = Role::State, r.code = has[sCode];
  else if (has[sCity]) role = Role::City;
  else if (has[sHouse]) role = has[sStreet] || has[sAddress] ? Role::Street : Role::House;
  else if ((has[sNumero] || has[sNumber]) && has[sStreet]) role = Role::House;
  else if (has[sExtra]) role = Role::Street2;
  else if (has[sDistrict]) role = Role::Street3;
  else if (has[sStreet] || has[sAddress]) role = street(Role::Street), r.joinedStreet = has[sStreet] && number < 0;
  else if (has[sLine]) role = number >= 1 && number <= 6 ? static_cast<Role>(static_cast<int>(Role::Line1) + number - 1)
                                                                   : Role::Ignore;
  else if (has[sName]) {
    if (has[sSecond]) role = Role::Middle;
    else if (idWords) role = Role::Ignore;
    else if (group == gBusiness) role = Role::Company, r.group = Group::Plain, r.groupNamed = false;  // "Business Name"
    else role = Role::Name, r.bareName = !has[sFull] && group == kNoSense;
  } else if (has[sNumero] && !has[sId] && group == kNoSense && unknown == 0) role = Role::House;
  else if (recipient && !anyPart) role = Role::Name;  // "Recipient" alone
  // Only a shop's shipping and billing addresses have names of their own.
  const bool named = role == Role::Name || role == Role::First || role == Role::Middle || role == Role::Last ||
                     role == Role::Suffix;
  if (named && ((recipient && !anyPart) || (r.group != Group::Shipping && r.group != Group::Billing)))
    r.group = Group::Plain, r.groupNamed = false;
  if (role == Role::Ignore && !r.notAddress)
    r.open = has[sCode] || has[sSt] || has[sNumber] || unknown > 0 || (!anyPart && group == kNoSense);
  r.onlyRegion = role == Role::State && has[sRegion] && !has[sState] && !r.groupNamed && !has[sCode];
  r.role = role;
  return r;
}

}  // namespace addr
