import { readFileSync } from "node:fs";
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { readInfo } from "./mt940";
import { qifAmount, qifDate, qifDateOrder } from "./qif";
import {
  readStatement,
  readStatementText,
  startStatementRead,
  recogniseFormat,
  statementSummary,
  statementTable,
} from "./statement-read";
import { StatementReadError, type StatementFormat, type StatementRow } from "./statement-types";

function fixture(name: string): string {
  return readFileSync(new URL(`./fixtures/${name}`, import.meta.url), "utf8");
}

/** The parts of a row a person checks: day, signed amount, title, payee, bank id. */
function brief(row: StatementRow): string {
  const id = row.bankId === "" ? "" : ` #${row.bankId.split(":").slice(2).join(":")}`;
  return `${row.date} ${row.negative ? "-" : "+"}${row.amount} ${row.title} | ${row.payee}${id}${row.problem ? ` !${row.problem}` : ""}`;
}

describe("statement files, one per bank layout and quirk", () => {
  const cases: {
    file: string;
    format: StatementFormat;
    account: string;
    currency: string;
    rows: string[];
    skipped?: number;
  }[] = [
    {
      file: "ofx1-checking-sgml.ofx",
      format: "OFX",
      account: "000123456789",
      currency: "USD",
      rows: [
        // A time and zone after the day; leaf elements without closing tags.
        "2024-01-05 -42.17 CORNER GROCERY #12 | CORNER GROCERY #12 #2024010501",
        "2024-01-15 +2500 ACME PAYROLL | ACME PAYROLL #2024011502",
        // A thousands separator the format does not allow, and an entity in the name.
        "2024-01-20 -1200 Rent & Co | Rent & Co #2024012003",
      ],
    },
    {
      file: "ofx2-card-xml.qfx",
      format: "OFX",
      account: "XXXXXXXXXXXX4321",
      currency: "GBP",
      rows: [
        "2024-02-03 -18.99 BOOKSHOP LONDON | BOOKSHOP LONDON #CC-0001",
        // The name inside <PAYEE>; the refund is money in.
        "2024-02-10 +5 BOOKSHOP LONDON | BOOKSHOP LONDON #CC-0002",
        "2024-02-12 -30 CAFE IN PARIS | CAFE IN PARIS #CC-0003",
      ],
    },
    {
      file: "camt053-v02-batch.xml",
      format: "CAMT.053",
      account: "DE89370400440532013000",
      currency: "EUR",
      rows: [
        // Booking date, not value date; a purpose over two lines joined.
        "2024-03-04 -54.2 Stadtwerke Musterstadt | Stadtwerke Musterstadt #REF-0001",
        // A batch entry: one row per transaction, each with its end-to-end id.
        "2024-03-10 -120 Anna Beispiel | Anna Beispiel #E2E-A",
        "2024-03-10 -180 Verein e.V. | Verein e.V. #E2E-B",
        "2024-03-28 +2100 Arbeitgeber GmbH | Arbeitgeber GmbH #REF-0003",
      ],
      skipped: 1,
    },
    {
      file: "camt053-v08-reversal.xml",
      format: "CAMT.053",
      account: "0012345678",
      currency: "CHF",
      rows: [
        // A booking date with a time; the party's name under <Pty>; a prefixed namespace.
        "2024-05-01 -80 Sportgeschäft AG | Sportgeschäft AG #CH-1",
        // A reversed debit is money back.
        "2024-05-03 +80 Storno Kartenzahlung |  #CH-2",
      ],
      skipped: 1,
    },
    {
      file: "mt940-de-subfields.sta",
      format: "MT940",
      account: "37040044/0532013000",
      currency: "EUR",
      rows: [
        "2024-01-02 -45.3 Fitness Studio GmbH | Fitness Studio GmbH #BANKREF0001:2024-01-02:D45.3",
        "2024-01-05 +1500 Firma AG | Firma AG #BANKREF0002:2024-01-05:C1500",
        // The second statement of the file; RD reverses a debit; the booking day is in the next month.
        "2024-02-01 +45.3 Fitness Studio GmbH | Fitness Studio GmbH #BANKREF0003:2024-02-01:RD45.3",
        // No booking day, free-text :86:, no reference.
        "2023-12-31 -9.99 Kontofuehrung | ",
      ],
    },
    {
      file: "mt940-nl-codes.940",
      format: "MT940",
      account: "NL91ABNA0417164300",
      currency: "EUR",
      rows: ["2024-03-01 -25 J. de Vries | J. de Vries", "2024-03-04 +99.95 Webwinkel B.V. | Webwinkel B.V."],
    },
    {
      file: "qif-bank-us.qif",
      format: "QIF",
      account: "",
      currency: "",
      rows: [
        // Quicken's apostrophe years and padded days.
        "1/5/2024 -42.17 Corner Grocery | Corner Grocery",
        "1/15/2024 +2500 Acme Payroll | Acme Payroll",
        "01/20/2024 -150 Hardware Store | Hardware Store",
        "1/22/2024 -75 [Savings] | [Savings]",
      ],
    },
    {
      file: "qif-ccard-eu.qif",
      format: "QIF",
      account: "",
      currency: "",
      rows: [
        "03/02/2024 -1234.56 Möbelhaus | Möbelhaus",
        "14/02/2024 -9.9 Streaming | Streaming",
        "20/02/2024 +50 Gutschrift | Gutschrift",
      ],
    },
  ];

  it.each(cases)("$file", ({ file, format, account, currency, rows, skipped }) => {
    const text = fixture(file);
    expect(recogniseFormat(text)).toBe(format);
    const read = readStatement(text, format);
    const first = read.accounts[0];
    expect(first?.name).toBe(account);
    expect(first?.currency).toBe(currency);
    expect(first?.rows.map(brief)).toEqual(rows);
    expect(first?.skipped.length ?? 0).toBe(skipped ?? 0);
  });

  it("keeps every account of a file apart, by its number or name", () => {
    const ofx = readStatementText(fixture("ofx1-two-accounts.ofx"));
    expect(ofx?.accounts.map((a) => [a.name, a.rows.length])).toEqual([
      ["FR7630004000031234567890143", 2],
      ["FR7630004000039876543210187", 1],
    ]);
    // Two payments alike in every way but their FITID stay two rows with two ids.
    expect(ofx?.accounts[0]?.rows.map((r) => r.bankId)).toEqual([
      "ofx:FR7630004000031234567890143:A1",
      "ofx:FR7630004000031234567890143:A2",
    ]);
    const qif = readStatementText(fixture("qif-accounts.qif"));
    expect(qif?.accounts.map((a) => [a.name, a.rows.map(brief)])).toEqual([
      ["Wallet", ["2024-04-02 -8.4 Market | Market"]],
      ["Car", ["2024-04-30 -1200 Value adjustment | "]],
    ]);
  });

  it("lays a statement out as the review's table, with splits, categories and per-row problems", () => {
    const file = readStatementText(fixture("qif-bank-us.qif"));
    if (!file) throw new Error("not read");
    const found = statementTable(file, 0);
    expect(found.table.rows[0]).toEqual([
      "Date",
      "Description",
      "Amount",
      "Currency",
      "Category",
      "Payee",
      "Category splits JSON",
      "Memo",
    ]);
    expect(found.table.rows[1]).toEqual([
      "1/5/2024",
      "Corner Grocery",
      "-42.17",
      "",
      "Food:Groceries",
      "Corner Grocery",
      "",
      "Weekly shop",
    ]);
    expect(found.table.rows[3]?.[6]).toBe(
      '[{"amount":"100","category":"Home:Repairs"},{"amount":"50","category":"Garden"}]',
    );
    expect(found.table.rows[4]?.[4]).toBe("Transfer Savings");
    expect(found.table.lines).toEqual([0, 2, 8, 13, 21]);
    expect(found.dateFormat).toBe("MDY");
    expect(found.map.date).toBe(0);
    expect(found.map.splits).toBe(6);
  });

  it("names in a full sentence only what it found", () => {
    const camt = readStatementText(fixture("camt053-v02-batch.xml"));
    if (!camt) throw new Error("not read");
    expect(statementSummary(camt, 0, statementTable(camt, 0))).toBe(
      "Detected a CAMT.053 statement for account DE89370400440532013000 in EUR with 4 transactions. 1 pending entry was skipped.",
    );
    const ofx = readStatementText(fixture("ofx1-two-accounts.ofx"));
    if (!ofx) throw new Error("not read");
    expect(statementSummary(ofx, 1, statementTable(ofx, 1))).toBe(
      "Detected an OFX statement for account FR7630004000039876543210187 in EUR with 1 transaction. The file holds 2 accounts: choose one under Account in this file.",
    );
  });
});

describe("QIF dates and amounts", () => {
  it.each([
    ["1/15'24", "1/15/2024"],
    ["01/15/2024", "01/15/2024"],
    ["15.01.24", "15/01/2024"],
    ["2024-1-5", "2024-01-05"],
    [" 1/ 5/99", "1/5/1999"],
    ["Jan 5", null],
  ])("date %s", (text, expected) => expect(qifDate(text)).toBe(expected));

  it("decides day or month first from the whole file, and says when it cannot", () => {
    const rows = (dates: string[]) => dates.map((date) => ({ date }) as StatementRow);
    expect(qifDateOrder(rows(["1/5/2024", "13/5/2024"]))).toEqual({ format: "DMY", ambiguous: false });
    expect(qifDateOrder(rows(["1/5/2024", "5/13/2024"]))).toEqual({ format: "MDY", ambiguous: false });
    expect(qifDateOrder(rows(["1/5/2024", "2/6/2024"]))).toEqual({ format: "MDY", ambiguous: true });
    expect(qifDateOrder(rows(["2024-01-05"]))).toEqual({ format: "ISO", ambiguous: false });
  });

  it("tells the QIF reader's choice of date order in the detection line", () => {
    const file = readStatementText("!Type:Bank\nD01/02/2024\nT-5\nPShop\n^\n");
    if (!file) throw new Error("not read");
    expect(statementSummary(file, 0, statementTable(file, 0))).toContain(
      "Every date fits both day and month first: they are read as MM/DD/YYYY; choose DD/MM/YYYY under Date format if the day comes first.",
    );
  });

  it.each([
    ["1,234.56", "1234.56", false],
    ["-1.234,56", "1234.56", true],
    ["-12,5", "12.5", true],
    ["12.00", "12", false],
    ["1,2,3", null, false],
    ["12.345", "12345", false],
    ["12.3456", null, false],
  ])("amount %s", (text, amount, negative) => {
    const read = qifAmount(text);
    expect(read === null ? null : read.amount).toBe(amount);
    if (read) expect(read.negative).toBe(negative);
  });
});

describe("MT940 :86: information", () => {
  it.each([
    [
      "?NN subfields with SEPA markers",
      "166?00GUTSCHRIFT?20EREF+X1?21SVWZ+Miete Mai?32Hans Muster",
      { title: "Hans Muster", payee: "Hans Muster", memo: "Miete Mai" },
    ],
    [
      "?NN purpose over lines",
      "105?00LASTSCHRIFT?20Vertrag 12\n?21Monat Mai",
      { title: "Vertrag 12Monat Mai", payee: "", memo: "" },
    ],
    [
      "/CODE/ subfields",
      "/TRTP/SEPA/NAME/Shop BV/REMI/Order 1/EREF/NOTPROVIDED",
      { title: "Shop BV", payee: "Shop BV", memo: "Order 1" },
    ],
    ["free text", "Kontofuehrung  Mai", { title: "Kontofuehrung Mai", payee: "", memo: "" }],
  ])("%s", (_name, text, expected) => expect(readInfo(text)).toEqual(expected));
});

describe("bad input: a message naming the line or element, nothing read", () => {
  it.each<[string, StatementFormat, string, string]>([
    [
      "an OFX statement without transactions",
      "OFX",
      "<OFX><STMTRS><CURDEF>EUR<BANKTRANLIST></BANKTRANLIST></STMTRS></OFX>",
      "The file holds no transactions",
    ],
    [
      "a CAMT statement with pending entries only",
      "CAMT.053",
      "<Document><BkToCstmrStmt><Stmt><Ntry><Sts>PDNG</Sts></Ntry></Stmt></BkToCstmrStmt></Document>",
      "The file holds no booked transactions (1 pending or not booked)",
    ],
    [
      "an OFX ending on an opening tag",
      "OFX",
      "OFXHEADER:100\n\n<OFX>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n",
      "The file ends before </STMTTRNRS> (opened on line 5)",
    ],
    [
      "an unclosed OFX aggregate",
      "OFX",
      "OFXHEADER:100\n\n<OFX>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n<STMTRS>\n<BANKTRANLIST>\n<STMTTRN>\n<TRNAMT>-1\n",
      "The file ends before </STMTTRN> (opened on line 8)",
    ],
    [
      "a misnested OFX closing tag",
      "OFX",
      "<OFX>\n<STMTRS>\n<BANKTRANLIST>\n</STMTRS>\n</OFX>",
      "<BANKTRANLIST> opened on line 3 is not closed before </STMTRS> on line 4",
    ],
    [
      "an OFX without statements",
      "OFX",
      "<OFX><SIGNONMSGSRSV1><SONRS><CODE>0</SONRS></SIGNONMSGSRSV1></OFX>",
      "The OFX file holds no bank or card statement (<STMTRS> or <CCSTMTRS>)",
    ],
    [
      "truncated CAMT XML",
      "CAMT.053",
      '<?xml version="1.0"?>\n<Document>\n<BkToCstmrStmt>\n<Stmt>\n<Ntry>\n<Amt Ccy="EUR">1.00</Amt>',
      "The file ends before </Ntry> (opened on line 5)",
    ],
    [
      "mismatched CAMT tags",
      "CAMT.053",
      "<Document>\n<BkToCstmrStmt>\n<Stmt></Ntry>",
      "Closing </Ntry> on line 3 does not match <Stmt> opened on line 3",
    ],
    [
      "another ISO 20022 message",
      "CAMT.053",
      "<Document><CstmrCdtTrfInitn/></Document>",
      "The XML file on line 1 is not a camt.053 statement (no <BkToCstmrStmt>)",
    ],
    [
      "an unknown QIF header",
      "QIF",
      "!Type:Bank\nD1/1/24\nT1\n^\n!Type:Prices\n",
      "Unknown QIF header !Type:Prices on line 5",
    ],
    [
      "a QIF investment account",
      "QIF",
      "!Type:Invst\nD1/1/24\n^\n",
      "Investment accounts cannot be imported (!Type:Invst on line 1)",
    ],
    [
      "a QIF header inside a transaction",
      "QIF",
      "!Type:Bank\nD1/1/24\n!Type:Cash\n",
      "Header !Type:Cash on line 3 comes before the transaction above it ends (^)",
    ],
    ["an MT940 line before any field", "MT940", "hello\n:20:X\n", "Line 1 is not an MT940 field"],
    [
      "an MT940 statement line without account",
      "MT940",
      ":20:X\n:61:240101D1,00NTRFNONREF\n",
      "Statement line :61: on line 2 comes before the account (:25:)",
    ],
  ])("%s", (_name, format, text, message) => {
    expect(() => readStatement(text, format)).toThrow(new StatementReadError(message));
  });

  it("marks a row it cannot read as a problem row with its line, and reads the others", () => {
    const file = readStatement(
      "!Type:Bank\nD1/1/24\nT12.3456\nPA\n^\nDnever\nT1\n^\nT5\nPB\n^\nD1/3/24\nT-2\n^\n",
      "QIF",
    );
    expect(file.accounts[0]?.rows.map((r) => [r.line, r.problem])).toEqual([
      [2, "Use an amount of at most nine digits before the decimal separator and at most two decimals"],
      [6, "Date never on line 6 is not a date"],
      [9, "The transaction ending on line 9 has no date (D)"],
      [12, ""],
    ]);
  });

  it("refuses more than 1,000 rows", () => {
    const text = `!Type:Bank\n${"D1/1/24\nT-1\nPX\n^\n".repeat(1001)}`;
    expect(() => readStatement(text, "QIF")).toThrow("Choose at most 1,000 rows");
    expect(
      readStatement(`!Type:Bank\n${"D1/1/24\nT-1\nPX\n^\n".repeat(1000)}`, "QIF").accounts[0]?.rows,
    ).toHaveLength(1000);
  });

  it("takes a CSV or anything else for no statement format", () => {
    for (const text of [
      "Date,Amount\n2024-01-01,5\n",
      "",
      "<html><body>hi</body></html>",
      "\u0000\u0001binary",
    ]) {
      expect(recogniseFormat(text)).toBeNull();
    }
  });

  it.each<StatementFormat>(["OFX", "QIF", "CAMT.053", "MT940"])(
    "%s never throws anything but its own read error on random text",
    (format) => {
      const prefix: Record<StatementFormat, string> = {
        OFX: "OFXHEADER:100\n<OFX>",
        QIF: "!Type:Bank\n",
        "CAMT.053": "<Document><BkToCstmrStmt>",
        MT940: ":20:X\n:25:A\n",
      };
      const pieces = fc.constantFrom(
        "<",
        ">",
        "</",
        "STMTTRN",
        "Ntry",
        "Amt",
        "\n",
        "^",
        "D",
        "T-",
        ":61:",
        ":86:",
        "?2",
        "/NAME/",
        "&",
        "12,5",
        "2024",
        "\u0000",
        "é",
      );
      fc.assert(
        fc.property(fc.array(fc.oneof(pieces, fc.string({ maxLength: 8 })), { maxLength: 60 }), (parts) => {
          try {
            readStatement(prefix[format] + parts.join(""), format);
          } catch (error) {
            if (!(error instanceof StatementReadError)) throw error;
          }
        }),
        { numRuns: 300 },
      );
    },
  );
});

describe("reading in slices", () => {
  const n = 300;
  const rows = (row: (i: number) => string) => Array.from({ length: n }, (_, i) => row(i)).join("\n");
  const day = (i: number) => String(1 + (i % 28)).padStart(2, "0");
  const files: [StatementFormat, string][] = [
    [
      "OFX",
      `OFXHEADER:100\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>EUR<BANKACCTFROM><ACCTID>1</BANKACCTFROM><BANKTRANLIST>\n${rows(
        (i) => `<STMTTRN><DTPOSTED>202403${day(i)}<TRNAMT>-${i}.50<FITID>F${i}<NAME>Shop ${i}</STMTTRN>`,
      )}\n</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>`,
    ],
    ["QIF", `!Type:Bank\n${rows((i) => `D${day(i)}/03/2024\nT-${i}.50\nPShop ${i}\n^`)}`],
    [
      "CAMT.053",
      `<?xml version="1.0"?><Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.053.001.02"><BkToCstmrStmt><Stmt><Acct><Id><IBAN>DE89370400440532013000</IBAN></Id><Ccy>EUR</Ccy></Acct>${rows(
        (i) =>
          `<Ntry><Amt Ccy="EUR">${i}.50</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2024-03-${day(i)}</Dt></BookgDt><AcctSvcrRef>R${i}</AcctSvcrRef></Ntry>`,
      )}</Stmt></BkToCstmrStmt></Document>`,
    ],
    [
      "MT940",
      `:20:S\n:25:DE89370400440532013000\n:28C:1\n:60F:C240301EUR0,00\n${rows(
        (i) => `:61:2403${day(i)}D${i},50NTRFNONREF//B${i}\n:86:Shop ${i}`,
      )}\n:62F:C240331EUR0,00\n-`,
    ],
  ];
  it.each(files)("gives way on a long %s file and reads what reading at once reads", (format, text) => {
    const whole = readStatement(text, format);
    expect(whole.accounts[0]?.rows).toHaveLength(n);
    const work = startStatementRead(text, format);
    let slices = 1;
    let file = work.step(() => false);
    for (; file === null; slices++) file = work.step(() => false);
    expect(file).toEqual(whole);
    expect(slices).toBeGreaterThan(n / 64);
  });

  it("throws the reader's message from the slice that meets the fault", () => {
    const work = startStatementRead("OFXHEADER:100\n\n<OFX>\n<BANKMSGSRSV1>\n", "OFX");
    expect(() => work.step(() => true)).toThrow("The file ends before </BANKMSGSRSV1> (opened on line 4)");
  });
});
