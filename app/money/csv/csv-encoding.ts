// Character encodings of statement files. Many banks still export a Windows or ISO code
// page, Excel's "Unicode text" is UTF-16, and a few export Cyrillic, Chinese or Japanese
// code pages. The platform's TextDecoder decodes them all; which one a file uses is told
// from its byte order mark, the zero bytes of UTF-16, UTF-8 validity and, for the single-
// byte pages, which letters the bytes would make.

export type CsvEncoding =
  | "utf-8"
  | "utf-16le"
  | "utf-16be"
  | "windows-1250"
  | "windows-1251"
  | "windows-1252"
  | "windows-1257"
  | "iso-8859-1"
  | "iso-8859-2"
  | "iso-8859-15"
  | "koi8-r"
  | "gb18030"
  | "shift_jis";

export const CSV_ENCODING_LABELS: Readonly<Record<CsvEncoding, string>> = {
  "utf-8": "UTF-8",
  "utf-16le": "UTF-16 LE (Unicode text)",
  "utf-16be": "UTF-16 BE",
  "windows-1250": "Windows-1250 (Central European)",
  "windows-1251": "Windows-1251 (Cyrillic)",
  "windows-1252": "Windows-1252 (Western European)",
  "windows-1257": "Windows-1257 (Baltic)",
  "iso-8859-1": "ISO-8859-1 (Western European)",
  "iso-8859-2": "ISO-8859-2 (Central European)",
  "iso-8859-15": "ISO-8859-15 (Western European with €)",
  "koi8-r": "KOI8-R (Russian)",
  gb18030: "GB18030 (Chinese)",
  shift_jis: "Shift_JIS (Japanese)",
};

export const CSV_ENCODINGS = Object.keys(CSV_ENCODING_LABELS) as readonly CsvEncoding[];

export function isCsvEncoding(value: unknown): value is CsvEncoding {
  return typeof value === "string" && Object.hasOwn(CSV_ENCODING_LABELS, value);
}

export function isUtf8(bytes: Uint8Array): boolean {
  try {
    new TextDecoder("utf-8", { fatal: true }).decode(bytes);
    return true;
  } catch {
    return false;
  }
}

function decodesStrictly(bytes: Uint8Array, encoding: string): string | null {
  try {
    return new TextDecoder(encoding, { fatal: true }).decode(bytes);
  } catch {
    return null;
  }
}

/** UTF-16 from its byte order mark, or from text whose every other byte is zero. */
function utf16(bytes: Uint8Array): CsvEncoding | null {
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return "utf-16le";
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return "utf-16be";
  const n = Math.min(bytes.length - (bytes.length % 2), 4096);
  if (n < 4) return null;
  let evenZeros = 0;
  let oddZeros = 0;
  for (let i = 0; i < n; i += 2) {
    if (bytes[i] === 0) evenZeros++;
    if (bytes[i + 1] === 0) oddZeros++;
  }
  const pairs = n / 2;
  if (oddZeros > pairs * 0.3 && evenZeros < pairs * 0.05) return "utf-16le";
  if (evenZeros > pairs * 0.3 && oddZeros < pairs * 0.05) return "utf-16be";
  return null;
}

// Bytes that are letters of Central European languages in ISO-8859-2 (š ž ł ą ś ź Š Ž Ł Ą Ś Ź ť Ť)
// but symbols in Windows-1252 (¹ ¾ ³ ± º ¼ © ® £ ¡ ¦ ¬ » «), so a letter next to one tells them apart.
const LATIN2_LETTERS = new Set([
  0xb9, 0xbe, 0xb3, 0xb1, 0xb6, 0xbc, 0xa9, 0xae, 0xa3, 0xa1, 0xa6, 0xac, 0xbb, 0xab,
]);

function isLetterByte(byte: number | undefined): boolean {
  if (byte === undefined) return false;
  return (byte >= 0x41 && byte <= 0x5a) || (byte >= 0x61 && byte <= 0x7a) || byte >= 0xc0;
}

// Letters Windows-1252 makes of bytes that Central European text uses for č ć đ ř ě ů ą ł ż ę ń ĺ,
// and that Baltic text (Windows-1257) uses for š ž ū.
const CP1250_TELLS = /[èæðøìùãþ¹³¿êñåœŸ¾]/;
const CP1257_TELLS = /[ðþû]/;

/** Runs of three or more bytes of 0xC0–0xFF: words of Cyrillic letters (Latin text never has them). */
function cyrillic(bytes: Uint8Array): CsvEncoding | null {
  let runs = 0;
  let lower1251 = 0;
  let lowerKoi = 0;
  let run = 0;
  for (let i = 0; i <= bytes.length; i++) {
    const byte = bytes[i] ?? 0;
    if (byte >= 0xc0) {
      // After a word's first letter most letters are lower case: 0xE0–0xFF in Windows-1251, 0xC0–0xDF in KOI8-R.
      if (run > 0) {
        if (byte >= 0xe0) lower1251++;
        else lowerKoi++;
      }
      run++;
    } else {
      if (run >= 3) runs++;
      run = 0;
    }
  }
  if (runs < 2) return null;
  return lower1251 >= lowerKoi ? "windows-1251" : "koi8-r";
}

/** The encoding a file's bytes most likely use. */
export function detectEncoding(bytes: Uint8Array): CsvEncoding {
  const wide = utf16(bytes);
  if (wide) return wide;
  if (isUtf8(bytes)) return "utf-8";
  const sjis = decodesStrictly(bytes, "shift_jis");
  if (sjis !== null && /[\u3040-\u30ff]/.test(sjis)) return "shift_jis";
  const gb = decodesStrictly(bytes, "gb18030");
  if (gb !== null && /[\u4e00-\u9fff]{2}/.test(gb) && !/[\u0080-\u00ff]/.test(gb)) return "gb18030";
  const cyr = cyrillic(bytes);
  if (cyr) return cyr;
  let latin2 = 0;
  let cp1252 = 0;
  for (let i = 0; i < bytes.length; i++) {
    const byte = bytes[i] as number;
    if (byte < 0x80) continue;
    // 0x80–0x9F are printable in the Windows pages (€ ‚ „ … ‘ ’ “ ” – — Š Ž š ž) but control codes in ISO-8859-2.
    if (byte <= 0x9f) cp1252 += 2;
    else if (LATIN2_LETTERS.has(byte) && (isLetterByte(bytes[i - 1]) || isLetterByte(bytes[i + 1]))) latin2++;
  }
  if (latin2 > cp1252) return "iso-8859-2";
  const western = decodeCsvBytes(bytes, "windows-1252");
  const slavic = /[šžŠŽ]/.test(western);
  if (slavic && CP1250_TELLS.test(western)) return "windows-1250";
  if (!slavic && CP1257_TELLS.test(western) && /[ðþ]/.test(western)) return "windows-1257";
  return "windows-1252";
}

// Windows-1252's characters for 0x80–0x9F (undefined bytes stay as they are). Some
// runtimes decode "windows-1252" as ISO-8859-1 and leave these as control codes.
const CP1252_HIGH =
  "\u20ac\u0081\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\u008d\u017d\u008f" +
  "\u0090\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\u009d\u017e\u0178";

/** The file's text in the chosen encoding; invalid sequences become U+FFFD. */
export function decodeCsvBytes(bytes: Uint8Array, encoding: CsvEncoding): string {
  const text = new TextDecoder(encoding).decode(bytes);
  if (encoding !== "windows-1252" && encoding !== "iso-8859-1") return text;
  return text.replace(/[\u0080-\u009f]/g, (ch) => CP1252_HIGH[ch.charCodeAt(0) - 0x80] as string);
}
