#pragma once
// The SQLite user functions behind the emitted SQL, each with Oracle's result for the built-in it
// stands for. OracleRuntime.cpp registers them (the built-ins' from their declaration in
// FunctionCatalog.cpp); each may throw OracleError, which the registration turns into the
// statement's error.

#include <sqlite3.h>

namespace r14::db::oracle::runtime {

using SqlFunction = void(sqlite3_context*, int, sqlite3_value**);

// Text (TextFunctions.cpp)
SqlFunction oraConcat;   // a || b || ...: NULL as '', '' as NULL, numbers and dates as Oracle writes them
SqlFunction oraUpper;    // UPPER/LOWER by Unicode rules
SqlFunction oraLower;
SqlFunction oraSubstr;   // SUBSTR(s, pos [, len]) in characters; pos 0 is 1, negative counts from the end
SqlFunction oraInstr;    // INSTR(s, sub [, pos [, occurrence]]); negative pos searches backwards
SqlFunction oraLength;
SqlFunction oraReplace;
SqlFunction oraTrim;     // TRIM(s [, one character])
SqlFunction oraLtrim;    // LTRIM/RTRIM(s [, set of characters])
SqlFunction oraRtrim;
SqlFunction oraLpad;     // LPAD/RPAD(s, n [, pad]); cuts s to n characters
SqlFunction oraRpad;
SqlFunction oraChr;      // CHR(n): the character whose code in the database character set (AL32UTF8) is n
SqlFunction oraAscii;    // ASCII(s): that code of s's first character

// Conversions and DECODE (ConversionFunctions.cpp)
SqlFunction toChar;            // TO_CHAR(number | date | text [, model])
SqlFunction toDate;            // TO_DATE(text [, model]); a date is first written in the session format
SqlFunction toNumber;          // TO_NUMBER(text): all of it a number, or ORA-01722
SqlFunction checkNumber;       // ORA_CHECK_NUMBER(v): 1 when v is NULL or reads as a number, else ORA-01722
SqlFunction decodeKey;         // ORA_KEY(v): v, or a key equal only to other NULL keys
SqlFunction decodeNumberKey;   // ORA_KEY_NUM(v): the same, converted to a number
SqlFunction decodeTextKey;     // ORA_KEY_TEXT(v): the same, converted to text
SqlFunction decodeKeyAs;       // ORA_DECODE_KEY(v, firstSearch): in the type firstSearch has in this row
SqlFunction toNumberResult;    // ORA_NUM(v)
SqlFunction toTextResult;      // ORA_TEXT(v)
SqlFunction decodeResultAs;    // ORA_DECODE_RESULT(v, firstResult): in the type firstResult has in this row
SqlFunction singleRow;         // ORA_SINGLE_ROW(rows, v): v, or ORA-01427 when a scalar sub-query found several rows
SqlFunction oraGreatest;       // GREATEST/LEAST(a, b, ...): compared in the type of a, NULL if any is NULL
SqlFunction oraLeast;

// Numbers and date arithmetic (NumberFunctions.cpp)
SqlFunction oraAdd;        // + - * / with dates as Oracle: date ± days, date - date in days
SqlFunction oraSubtract;
SqlFunction oraMultiply;
SqlFunction oraDivide;     // decimal division; ORA-01476 for zero
SqlFunction oraRound;      // ROUND/TRUNC of numbers (decimal, half away from zero) and of dates
SqlFunction oraTrunc;
SqlFunction oraAbs;
SqlFunction oraMod;
SqlFunction oraSign;
SqlFunction oraFloor;
SqlFunction oraCeil;

// Months of dates (DateFunctions.cpp)
SqlFunction addMonths;      // ADD_MONTHS(d, n): a month's last day, or a day past the new month's end, gives its last day
SqlFunction lastDay;        // LAST_DAY(d), the time kept
SqlFunction monthsBetween;  // MONTHS_BETWEEN(d1, d2): whole for the same day or both months' last days, else by 31-day months

}  // namespace r14::db::oracle::runtime
