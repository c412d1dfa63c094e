#pragma once
#include <optional>
#include <string>
#include <vector>

#include "service/ReplyRows.h"
#include "service/RequestContext.h"

// Filters and paging shared by the searches.
namespace service {

// An id path "2.21.0" as numbers; parts that do not read as integers count as 0.
std::vector<int64_t> pathParts(std::string_view path);
// A list of paths joined by ",".
std::vector<std::vector<int64_t>> pathList(std::string_view text);

// Open jobs (not deleted, not expired) of `j` joined with company `c`, filtered by the job category
// path list, the industries and the refresh window; the clauses are appended with " AND ".
void addJobCategory(Bound& where, std::string_view jobcategory);
void addTrade(Bound& where, std::string_view trade, const char* column);
void addSettr(Bound& where, int64_t settr, int64_t now);
// A coded filter of table `table` on `column`. 0 and the table's 不限 option are no filter; otherwise
// the column must equal the code, or, with `anyMatches`, hold 不限 (a job asking for any level).
void addCode(RequestContext& call, Bound& where, const char* field, const char* table,
             const std::string& column, bool anyMatches);
// A trimmed key (refused over 30 characters) matched case-insensitively in any of the columns.
void addKey(Bound& where, const std::optional<std::string>& key, std::initializer_list<const char*> columns);

// The search key, its control characters taken as spaces, trimmed; none when empty; refused when longer
// than 30 characters.
std::optional<std::string> searchKey(const RequestContext& call);
std::optional<std::string> searchKey(const Fields& fields);

// The trigram index of a table's searched texts (see the store's schema): its name, and a statement
// answering 1 when every row the list may show is in it under its number (none: every row always is).
struct TextIndex {
    const char* name;
    const char* complete;
};
extern const TextIndex kJobText, kResumeText, kSimpleJobText, kSimpleResumeText, kCompanyText, kSkillText;
// The MATCH expression of `index` that finds every row whose texts may hold the key as addKey()
// matches it (and perhaps a few more, which addKey() then leaves out): so a search costs what it
// finds. None when the index cannot tell: a key of one or two characters that begins more than a few
// dozen trigrams (a common one, which the list in its own order soon finds), or rows missing from the
// index.
std::optional<std::string> keyMatch(RequestContext& call, const TextIndex& index, const std::string& key);
// A key of 2-10 characters counts as one search of that word.
void countSearch(RequestContext& call, const std::optional<std::string>& key);
// The same for a search by `client` (its address) at `now`, outside a request's transaction.
void countSearch(Service& service, const std::string& client, int64_t now,
                 const std::optional<std::string>& key);

struct Page {
    int64_t offset = 0, rows = 10;
};
// Paging by page index ("P") or by row offset ("O").
Page pageOf(const RequestContext& call, bool byPageIndex);
// True when the page starts past every row of `table`, which the list's rows come from one each: the
// list is empty there, answered so without reading the list.
bool pastTheEnd(RequestContext& call, const Page& page, const char* table);

// Age in whole years at `now` of a "yyyy-MM-dd" birth date; 0 when unreadable.
int64_t ageAt(const std::string& birthdate, int64_t now);
// The member whose live session the request carries, without renewing it.
std::optional<int64_t> sessionUid(RequestContext& call);

// Great-circle distance in metres.
double distanceMetres(double lat1, double lon1, double lat2, double lon2);

}  // namespace service
