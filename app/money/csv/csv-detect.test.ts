import { describe, expect, it } from "vitest";
import { CSV_FIELDS, type CsvField } from "./csv-columns";
import { detectCsvFormat, startDetection, type DetectedFormat } from "./csv-detect";

/** The mapped fields by header text, for short assertions. */
function mapped(
  found: DetectedFormat,
  header: string[],
): Partial<Record<CsvField | "debit" | "credit", string>> {
  const out: Partial<Record<CsvField | "debit" | "credit", string>> = {};
  for (const field of CSV_FIELDS) if (found.map[field] >= 0) out[field] = header[found.map[field]];
  if (found.options.debitCredit) {
    out.debit = header[found.options.debit];
    out.credit = header[found.options.credit];
  }
  return out;
}

describe("detectCsvFormat", () => {
  it.each<[string, string, Partial<DetectedFormat["settings"]>, Partial<DetectedFormat["options"]>]>([
    [
      "comma file",
      "Date,Description,Amount\n2024-01-02,Shop,-1.50\n2024-01-03,Pay,10",
      { separator: ",", dateFormat: "ISO", decimal: "." },
      {},
    ],
    [
      "semicolon with comma decimals",
      "Datum;Text;Betrag\n13.01.2024;A;-1,50\n14.01.2024;B;2,00",
      { separator: ";", dateFormat: "DMY", decimal: "," },
      {},
    ],
    [
      "tab file",
      "Date\tAmount\n01/13/2024\t-1.50\n01/14/2024\t2",
      { separator: "\t", dateFormat: "MDY" },
      {},
    ],
    [
      "ambiguous days in dollars",
      "Date,Amount (USD)\n01/02/2024,-1.50\n01/03/2024,2",
      { dateFormat: "MDY", currency: "USD" },
      {},
    ],
    ["ambiguous days otherwise", "Date;Amount\n01/02/2024;-1,50\n01/03/2024;2", { dateFormat: "DMY" }, {}],
    ["two-digit years", "Date;Amount\n13.01.24;-1,50", { dateFormat: "DMY" }, { bankDates: true }],
    [
      "thousands separators",
      "Date;Amount\n13.01.2024;-1.234,50\n14.01.2024;2,00",
      { decimal: "," },
      { bankAmounts: true },
    ],
    [
      "comma thousands with dot decimals",
      'Date,Amount\n2024-01-13,"-1,234.50"\n2024-01-14,2.00',
      { decimal: "." },
      { bankAmounts: true },
    ],
    ["a pound sign", "Date,Amount\n13/01/2024,£4.00", { currency: "GBP" }, { bankAmounts: true }],
  ])("%s", (_name, text, settings, options) => {
    const found = detectCsvFormat(text);
    expect(found.settings).toMatchObject(settings);
    expect(found.options).toMatchObject(options);
    expect(found.problems).toEqual([]);
  });

  it.each<[string, string, Partial<DetectedFormat["options"]["layout"]>, number]>([
    [
      "preamble lines",
      "Konto;DE12 3456\nZeitraum;Januar;2024\n\nDatum;Text;Betrag\n02.01.2024;A;-1,00",
      { headerRow: 2, hasHeader: true },
      4,
    ],
    ["no header row", "2024-01-02,Shop,-1.50\n2024-01-03,Pay,10.00", { headerRow: 0, hasHeader: false }, 1],
    [
      "a separator at the end of data rows",
      "Date,Amount\n2024-01-02,-1.50,\n2024-01-03,2.00,",
      { dropEmptyLast: true },
      1,
    ],
  ])("finds the layout: %s", (_name, text, layout, line) => {
    const found = detectCsvFormat(text);
    expect(found.options.layout).toMatchObject(layout);
    expect(found.headerLine).toBe(line);
  });

  it.each<[string, string, ReturnType<typeof mapped>]>([
    [
      "German",
      "Buchungstag;Wertstellung;Verwendungszweck;Zahlungsempfänger;Betrag (EUR);Währung\n02.01.2024;03.01.2024;Miete;Vermieter;-800,00;EUR",
      {
        date: "Buchungstag",
        title: "Verwendungszweck",
        payee: "Zahlungsempfänger",
        amount: "Betrag (EUR)",
        currency: "Währung",
      },
    ],
    [
      "French",
      "Date de valeur;Date opération;Libellé;Montant\n02/01/2024;02/01/2024;CB;-3,00",
      { date: "Date opération", title: "Libellé", amount: "Montant" },
    ],
    [
      "Spanish",
      "Fecha;Concepto;Importe;Saldo\n02/01/2024;Bar;-3,00;100,00",
      { date: "Fecha", title: "Concepto", amount: "Importe" },
    ],
    [
      "Italian",
      "Data contabile;Descrizione;Importo\n02/01/2024;Bar;-3,00",
      { date: "Data contabile", title: "Descrizione", amount: "Importo" },
    ],
    [
      "Polish",
      "#Data operacji;#Opis operacji;#Kwota\n2024-01-02;Sklep;-3,00",
      { date: "#Data operacji", title: "#Opis operacji", amount: "#Kwota" },
    ],
    [
      "Dutch",
      "Datum;Omschrijving;Bedrag\n02-01-2024;Winkel;-3,00",
      { date: "Datum", title: "Omschrijving", amount: "Bedrag" },
    ],
    [
      "English variants",
      "Posting Date,Details,Description,Amount (EUR),Balance\n2024-01-02,x,Shop,-3.00,10.00",
      { date: "Posting Date", title: "Description", amount: "Amount (EUR)" },
    ],
    [
      "debit and credit",
      "Date;Debit;Credit;Balance\n2024-01-02;3,00;;10,00\n2024-01-03;;4,00;14,00",
      { date: "Date", debit: "Debit", credit: "Credit" },
    ],
  ])("matches %s header names", (_name, text, expected) => {
    const header = text.split("\n")[0]!.split(/[;,]/);
    expect(mapped(detectCsvFormat(text), header)).toEqual(expected);
  });

  it("joins a description wrapped over numbered columns, and says so", () => {
    const text =
      "Buchungstag;Verwendungszweck 1;Verwendungszweck 2;Verwendungszweck 3;Betrag\n02.01.2024;Miete;Januar;;-800,00\n03.01.2024;Strom;;;-60,00";
    const found = detectCsvFormat(text);
    expect(found.map.title).toBe(1);
    expect(found.options.descriptionColumns).toEqual([2]);
    expect(found.summary).toContain("descriptions written over 2 columns");
    // A file with one purpose column joins nothing.
    expect(
      detectCsvFormat("Datum;Verwendungszweck;Betrag\n02.01.2024;Miete;-800,00").options.descriptionColumns,
    ).toBeUndefined();
  });

  it("maps a named column only when its values fit", () => {
    const text = "Date,Created,Type,Amount\nsoon,2024-01-02,CARD_PAYMENT,-3.00\nlater,2024-01-03,TOPUP,4.00";
    const found = detectCsvFormat(text);
    expect(mapped(found, ["Date", "Created", "Type", "Amount"])).toEqual({
      date: "Created",
      amount: "Amount",
    });
  });

  it("maps an entry type column of expense/income or debit/credit words", () => {
    const text = "Date,Type,Amount\n2024-01-02,Debit,3.00\n2024-01-03,Credit,4.00";
    const found = detectCsvFormat(text);
    expect(mapped(found, ["Date", "Type", "Amount"])).toEqual({
      date: "Date",
      entryType: "Type",
      amount: "Amount",
    });
    expect(found.options.bankAmounts).toBe(true);
  });

  it.each([
    ["one column", "just text\nmore text", "No separator splits this file into even columns."],
    ["no dates", "Day,Amount\nMonday,-3.00\nTuesday,4.00", "No column reads as dates."],
    ["no amounts", "Date,Amount\n2024-01-02,three", "No column reads as amounts."],
    [
      "a foreign currency column",
      "Date,Amount,Currency\n2024-01-02,-3.00,SEK",
      "Amounts are in SEK. Only EUR, USD and GBP can be imported.",
    ],
  ])("says what stops %s", (_name, text, problem) => {
    const found = detectCsvFormat(text);
    expect(found.problems).toContain(problem);
    expect(found.summary.endsWith(problem)).toBe(true);
  });
});

describe("startDetection", () => {
  it("finds what detectCsvFormat finds, one piece at a time", () => {
    const text = "Konto;1\nDatum;Text;Betrag\n13.01.2024;A;-1,50\n14.01.2024;B;2,00";
    const detection = startDetection(text, "windows-1252");
    let found = detection.step(() => false);
    let pieces = 1;
    while (!found) {
      pieces++;
      found = detection.step(() => false);
    }
    expect(pieces).toBeGreaterThan(1);
    expect(found).toEqual(detectCsvFormat(text, "windows-1252"));
  });
});

describe("rows the detected start leaves out", () => {
  it("keeps the header where it is when a row below it is malformed, and warns about transactions above it", () => {
    const text = [
      "Vorgemerkte Umsätze",
      "28.03.2024;Tankstelle;-55,00",
      "",
      "Datum;Text;Betrag",
      "01.03.2024;Miete;-900,00",
      "02.03.2024;Kaffee; Kuchen;-4,50",
      "03.03.2024;Lohn;2.000,00",
      "04.03.2024;Bahn;-19,90",
    ].join("\n");
    const found = detectCsvFormat(text);
    expect(found.headerLine).toBe(4);
    expect(found.options.layout).toMatchObject({ headerRow: 2, hasHeader: true, unevenRows: true });
    expect(found.problems).toEqual([
      "Line 2 looks like a transaction but comes before the header on line 4.",
    ]);
  });
});
