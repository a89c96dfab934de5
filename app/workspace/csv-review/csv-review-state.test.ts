import { describe, expect, it } from "vitest";
import { detectCsvFormat } from "../../money/csv/csv-detect";
import type { ReviewRow } from "../../money/csv/csv-review";
import { readStatement } from "../../money/statements/statement-read";
import {
  initialPanelState,
  panelReducer,
  reviewBasis,
  type CsvPanelState,
  type PanelAction,
} from "./csv-review-state";

const TEXT = "Date,Description,Amount\n2026-02-01,Tea,-2";
const ROWS: ReviewRow[] = [{ line: 2, error: "x", duplicate: false, selected: false }];

function run(state: CsvPanelState, ...actions: PanelAction[]): CsvPanelState {
  return actions.reduce(panelReducer, state);
}

const pasted = () => run(initialPanelState(), { type: "paste-changed", text: TEXT }, { type: "paste-read" });

describe("panel state: work that finishes after the panel moved on", () => {
  it("keeps a review only when it was built from the settings shown", () => {
    const state = pasted();
    const basis = reviewBasis(state);
    expect(run(state, { type: "reviewed", rows: ROWS, basis }).review).toBe(ROWS);
    const changed = run(state, { type: "setting", patch: { dateFormat: "DMY" } });
    expect(run(changed, { type: "reviewed", rows: ROWS, basis }).review).toBeNull();
    const cleared = run(state, { type: "clear" });
    expect(run(cleared, { type: "reviewed", rows: ROWS, basis }).review).toBeNull();
  });

  it("waits for detection after reading, and drops one for a text since changed", () => {
    const state = pasted();
    expect([state.detecting, state.unread, state.detected]).toEqual([true, false, null]);
    const found = detectCsvFormat(TEXT);
    const detected = { type: "detected", text: TEXT, encoding: "utf-8", found } as const;
    expect(run(state, detected)).toMatchObject({ detecting: false, detected: found });

    const typing = run(state, { type: "paste-changed", text: `${TEXT}\n` });
    expect([typing.detecting, typing.unread]).toEqual([false, true]);
    expect(run(typing, detected).detected).toBeNull();
    const reread = run(typing, { type: "paste-read" });
    expect(run(reread, detected).detected).toBeNull();
  });
});

describe("panel state: detected settings and the chosen account's currency", () => {
  // The account was chosen (and its currency with it) while detection ran with the default.
  const chosen = () => run(pasted(), { type: "setting", patch: { account: "Checking", currency: "USD" } });
  const apply = (state: CsvPanelState, text: string) =>
    run(
      state,
      { type: "detected", text, encoding: "utf-8", found: detectCsvFormat(text) },
      { type: "use-detected" },
    ).settings;

  it("keeps the chosen currency for a file that names none", () => {
    expect(apply(chosen(), TEXT)).toMatchObject({ account: "Checking", currency: "USD" });
  });

  it("takes the currency a file names", () => {
    const text = "Date,Description,Amount (GBP)\n2026-02-01,Tea,-2";
    const state = run(chosen(), { type: "paste-changed", text }, { type: "paste-read" });
    expect(apply(state, text)).toMatchObject({ account: "Checking", currency: "GBP" });
  });
});

describe("panel state: columns joined into the description", () => {
  it("belong to the file they were chosen for: a new reading forgets them", () => {
    const joined = run(pasted(), { type: "description-column", index: 2, joined: true });
    expect(joined.bank.descriptionColumns).toEqual([2]);
    expect(run(joined, { type: "description-column", index: 2, joined: false }).bank).not.toHaveProperty(
      "descriptionColumns",
    );
    const next = run(
      joined,
      { type: "paste-changed", text: "Date,Amount\n2026-02-01,-2" },
      { type: "paste-read" },
    );
    expect(next.bank).not.toHaveProperty("descriptionColumns");
  });
});

describe("panel state: the review's suggestions", () => {
  const entry = (category: string, tags: string) =>
    ({
      id: "note:x",
      title: "Tea",
      body: "",
      folder: "folder:notes-inbox",
      details: {
        entryType: "Expense",
        date: "2026-02-01",
        amount: "2.00",
        currency: "EUR",
        category,
        account: "",
        payee: "Tea shop",
        tags,
      },
    }) as ReviewRow["entry"];
  const rows: ReviewRow[] = [
    {
      line: 2,
      entry: entry("Other", "work"),
      duplicate: false,
      selected: true,
      match: "",
      suggestion: "Food",
      suggestedTags: "daily",
    },
    { line: 3, entry: entry("Other", ""), duplicate: true, selected: false, match: "", suggestion: "Home" },
    { line: 4, entry: entry("Travel", ""), duplicate: false, selected: true, match: "" },
    { line: 5, error: "x", duplicate: false, selected: false },
  ] as ReviewRow[];

  it("uses every row's suggestion at once, as the row buttons would, and keeps the selection", () => {
    const state = pasted();
    const reviewed = run(state, { type: "reviewed", rows, basis: reviewBasis(state) });
    const all = run(reviewed, { type: "use-all-suggestions" });
    const one = run(reviewed, { type: "use-suggestion", index: 0 }, { type: "use-suggestion", index: 1 });
    expect(all.review).toEqual(one.review);
    expect(
      all.review!.map((r) => [r.entry?.details.category, r.entry?.details.tags, r.selected, r.suggestion]),
    ).toEqual([
      ["Food", "work, daily", true, undefined],
      ["Home", "", false, undefined],
      ["Travel", "", true, undefined],
      [undefined, undefined, false, undefined],
    ]);
    expect(run(all, { type: "use-all-suggestions" })).toBe(all);
  });
});

describe("panel state: a statement read in slices", () => {
  const ofx = (id: string) =>
    `OFXHEADER:100\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>EUR<BANKACCTFROM><ACCTID>${id}</BANKACCTFROM><BANKTRANLIST><STMTTRN><DTPOSTED>20240301<TRNAMT>-5<NAME>Tea</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>`;
  const bytes = (text: string) => new TextEncoder().encode(text);
  const chosen = (state: CsvPanelState, name: string, text: string) => {
    const next = run(state, { type: "file-read", name, bytes: bytes(text) });
    return next.pendingCsv ? run(next, { type: "csv-read", pending: next.pendingCsv }) : next;
  };

  it("shows what it had until the file is read, and takes only the newest file's reading", () => {
    const before = pasted();
    const first = chosen(before, "a.ofx", ofx("A"));
    expect([first.text, first.table]).toEqual([before.text, before.table]);
    const pendingA = first.pendingStatement;
    if (!pendingA) throw new Error("not pending");
    const second = chosen(first, "b.ofx", ofx("B"));
    const stale = run(second, {
      type: "statement-read",
      pending: pendingA,
      file: readStatement(ofx("A"), "OFX"),
    });
    expect(stale).toBe(second);
    const pendingB = second.pendingStatement;
    if (!pendingB) throw new Error("not pending");
    const read = run(second, {
      type: "statement-read",
      pending: pendingB,
      file: readStatement(ofx("B"), "OFX"),
    });
    expect([read.fileName, read.statement?.accounts[0]?.name, read.pendingStatement]).toEqual([
      "b.ofx",
      "B",
      null,
    ]);
  });

  it("keeps the file it had when the next one fails", () => {
    const shown = chosen(pasted(), "ok.csv", TEXT);
    const broken = chosen(shown, "broken.ofx", "OFXHEADER:100\n\n<OFX>\n");
    const pending = broken.pendingStatement;
    if (!pending) throw new Error("not pending");
    const failed = run(broken, { type: "statement-failed", pending, message: "Error: x" });
    expect([failed.fileName, failed.table, failed.error, failed.pendingStatement]).toEqual([
      "ok.csv",
      shown.table,
      "Error: x",
      null,
    ]);
  });
});

describe("panel state: a CSV file read in slices", () => {
  const file = (state: CsvPanelState, name: string, text: string) =>
    run(state, { type: "file-read", name, bytes: new TextEncoder().encode(text) });

  it("shows what it had until the file is read, and takes only the newest file's reading", () => {
    const before = pasted();
    const first = file(before, "a.csv", "Date,Amount\n2026-03-01,-1");
    expect([first.text, first.table, first.detecting]).toEqual([before.text, before.table, before.detecting]);
    const pendingA = first.pendingCsv;
    if (!pendingA) throw new Error("not pending");
    const second = file(first, "b.csv", "Date,Amount\n2026-03-02,-2");
    expect(run(second, { type: "csv-read", pending: pendingA })).toBe(second);
    const pendingB = second.pendingCsv;
    if (!pendingB) throw new Error("not pending");
    const read = run(second, { type: "csv-read", pending: pendingB });
    expect([read.fileName, read.table?.rows, read.detecting, read.pendingCsv]).toEqual([
      "b.csv",
      [
        ["Date", "Amount"],
        ["2026-03-02", "-2"],
      ],
      true,
      null,
    ]);
    // A statement chosen after a CSV file replaces its pending reading, and the other way round.
    const ofx = file(second, "c.ofx", "OFXHEADER:100\n\n<OFX>\n");
    expect([ofx.pendingCsv, ofx.pendingStatement?.name]).toEqual([null, "c.ofx"]);
    expect(file(ofx, "d.csv", TEXT).pendingStatement).toBeNull();
  });
});
