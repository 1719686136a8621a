#pragma once
// Style of a lookup call: the list only, or the list with the search bar.

namespace r14::ui::lookup {

enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

}  // namespace r14::ui::lookup
