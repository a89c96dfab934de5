// @vitest-environment jsdom
import { cleanup, configure, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { makeClock } from "../../dates/clock";
import { amountToCents } from "../../money/amounts";
import { transactionRows } from "../../money/transactions";
import { registerOperations } from "../../register-ops";
import { seedVault } from "../../store/records/seed";
import { OverlayProvider } from "../../ui/overlays";
import { RuntimeProvider } from "../state/runtime-context";
import { createWorkspaceRuntime, type WorkspaceRuntime } from "../state/runtime";
import { CsvReviewPanel } from "./CsvReviewPanel";

beforeAll(() => registerOperations());
// jsdom lays nothing out: the review's scroll box gets a view tall enough for these small files.
beforeEach(() => {
  vi.spyOn(Element.prototype, "clientHeight", "get").mockImplementation(function (this: Element) {
    return this.classList.contains("virtual-list") ? 600 : 0;
  });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

async function setup(panels = 1) {
  const runtime = createWorkspaceRuntime({
    vault: {
      content: seedVault(),
      save: async () => undefined,
      access: {
        enabled: () => false,
        run: (task) => task(),
        load: async () => undefined,
        changed: () => undefined,
      },
    },
    clock: makeClock(() => Date.parse("2026-03-01T10:00:00Z")),
    navigate: () => undefined,
  });
  await runtime.start();
  return setupWith(runtime, panels);
}

/** Panels over a runtime already started (a second opening sees what the first stored). */
function setupWith(runtime: WorkspaceRuntime, panels = 1) {
  const onClose = vi.fn();
  let n = 0;
  render(
    <OverlayProvider>
      <RuntimeProvider runtime={runtime}>
        {Array.from({ length: panels }, (_, i) => (
          <CsvReviewPanel
            key={i}
            folderId={null}
            onClose={onClose}
            newId={() => `00000000-0000-4000-8000-${String(++n).padStart(12, "0")}`}
          />
        ))}
      </RuntimeProvider>
    </OverlayProvider>,
  );
  return { runtime, onClose, user: userEvent.setup() };
}

function bytesFile(content: string | Uint8Array<ArrayBuffer>, name = "statement.csv") {
  return new File([content], name, { type: "text/csv" });
}

async function chooseFile(
  user: ReturnType<typeof userEvent.setup>,
  content: string | Uint8Array<ArrayBuffer>,
  name?: string,
) {
  await user.upload(screen.getByLabelText("CSV file"), bytesFile(content, name));
}

async function paste(user: ReturnType<typeof userEvent.setup>, text: string) {
  await user.click(screen.getByText("Or paste CSV text"));
  await user.click(screen.getByLabelText("CSV text"));
  await user.paste(text);
  await user.click(screen.getByRole("button", { name: "Read pasted CSV" }));
}

async function storeTransaction(runtime: WorkspaceRuntime) {
  await runtime.dispatcher.dispatch("product.record.create", {
    id: "note:11111111-1111-4111-8111-111111111111",
    title: "Corner shop",
    body: "",
    details: {
      entryType: "Expense",
      date: "2026-02-20",
      amount: "12.50",
      currency: "EUR",
      category: "Groceries",
      account: "",
      payee: "",
      tags: "",
    },
  });
}

// Each test runs a whole workspace runtime; the first also pays for loading it, slow on a busy machine.
// Reading, detection and the review run in timed slices: on a loaded machine they can take
// longer than the library's one-second default wait.
configure({ asyncUtilTimeout: 5000 });

describe("CsvReviewPanel", { timeout: 15_000 }, () => {
  it("uses every row's suggestion at once", async () => {
    const { runtime, user } = await setup();
    await runtime.dispatcher.dispatch("product.record.create", {
      id: "note:22222222-2222-4222-8222-222222222222",
      title: "Bread",
      body: "",
      details: {
        entryType: "Expense",
        date: "2026-01-05",
        amount: "3.00",
        currency: "EUR",
        category: "Groceries",
        account: "",
        payee: "Bakery",
        tags: "",
      },
    });
    await paste(
      user,
      "Date,Description,Payee,Amount\n2026-02-01,Rolls,Bakery,-2\n2026-02-02,Cake,Bakery,-9\n2026-02-03,Nails,Shop,-4",
    );
    await user.click(screen.getByRole("button", { name: "Review 3 rows" }));
    expect(screen.getAllByRole("button", { name: "Use Groceries" })).toHaveLength(2);
    await user.click(screen.getByRole("button", { name: "Use all suggestions" }));
    expect(screen.queryByRole("button", { name: "Use Groceries" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Use all suggestions" })).toBeNull();
    expect(screen.getAllByRole("checkbox", { name: / · Groceries · / })).toHaveLength(2);
    expect(screen.getByRole("checkbox", { name: /^Nails .* · Other · / })).toBeTruthy();
  });

  it("reads a file, counts its rows and needs an amount column to review", async () => {
    const { user } = await setup();
    await chooseFile(user, "Date,Description,Amount\n2026-02-01,Rent,-900", "feb.csv");
    expect(await screen.findByText("feb.csv")).toBeTruthy();
    const reviewButton = screen.getByRole("button", { name: "Review 1 row" });
    expect((reviewButton as HTMLButtonElement).disabled).toBe(false);
    await user.selectOptions(screen.getByLabelText("Amount"), "Choose column");
    expect((reviewButton as HTMLButtonElement).disabled).toBe(true);
  });

  it("marks duplicates of a stored transaction and of an earlier row, then imports the selection as one undoable step", async () => {
    const { runtime, onClose, user } = await setup();
    await storeTransaction(runtime);
    await paste(
      user,
      "Date,Description,Amount\n2026-02-20,Corner shop,-12.5\n2026-02-21,Bakery,-3\n2026-02-21,Bakery,-3\n2026-02-22,Bad,abc",
    );
    await user.click(screen.getByRole("button", { name: "Review 4 rows" }));
    expect(
      screen.getByText(
        "1 selected · 2 possible duplicates · 1 invalid. Duplicates start unchecked; select one only if it is a separate payment. Review again to refresh duplicate checks.",
      ),
    ).toBeTruthy();
    const boxes = screen.getAllByRole("checkbox", { name: /Corner shop|Bakery/ });
    expect(boxes.map((b) => (b as HTMLInputElement).checked)).toEqual([false, true, false]);
    expect(screen.getAllByText(/· Possible duplicate$/)).toHaveLength(2);
    expect(
      screen.getByText("Row 5: Use an amount without thousands separators and at most two decimals"),
    ).toBeTruthy();

    await user.click(boxes[2] as HTMLElement);
    await user.click(screen.getByRole("button", { name: "Import 2 selected transactions" }));
    await waitFor(() => expect(onClose).toHaveBeenCalledWith(2, { month: "2026-02", currency: "EUR" }));
    const titles = () => transactionRows(runtime.store.get().state).map((r) => r.record.title);
    expect(titles().filter((t) => t === "Bakery")).toHaveLength(2);
    expect(runtime.dispatcher.undoList()).toHaveLength(2);
    await runtime.dispatcher.undo();
    expect(titles().filter((t) => t === "Bakery")).toHaveLength(0);
  });

  it("refuses an import after the ledger changed and keeps the review", async () => {
    const { runtime, onClose, user } = await setup();
    await paste(user, "Date,Description,Amount\n2026-02-20,Corner shop,-12.50");
    await user.click(screen.getByRole("button", { name: "Review 1 row" }));
    await storeTransaction(runtime);
    await user.click(screen.getByRole("button", { name: "Import 1 selected transaction" }));
    expect(
      await screen.findByText(
        "Transactions changed since your review. Review duplicates again before importing. Your CSV review is still here.",
      ),
    ).toBeTruthy();
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByRole("heading", { name: "Review before importing" })).toBeTruthy();
  });

  it("throws the review away when a setting changes", async () => {
    const { user } = await setup();
    await paste(user, "Date,Description,Amount\n2026-02-20,Corner shop,-12.50");
    await user.click(screen.getByRole("button", { name: "Review 1 row" }));
    expect(screen.getByRole("button", { name: "Import 1 selected transaction" })).toBeTruthy();
    await user.selectOptions(screen.getByLabelText("Date format"), "DD/MM/YYYY");
    expect(screen.queryByRole("button", { name: /^Import / })).toBeNull();
    expect(screen.queryByRole("heading", { name: "Review before importing" })).toBeNull();
  });

  it.each([
    [
      "a file over 1,000,000 bytes",
      async (user: ReturnType<typeof userEvent.setup>) => chooseFile(user, "a".repeat(1_000_001)),
      "Choose a CSV smaller than 1 MB Your CSV review is still here.",
    ],
    [
      "uneven columns",
      async (user: ReturnType<typeof userEvent.setup>) => paste(user, "a,b\n1,2\n1,2,3"),
      "Error: All rows must have the same number of columns (line 3) Your CSV review is still here.",
    ],
  ])("shows the error line for %s", async (_name, act, message) => {
    const { user } = await setup();
    await act(user);
    expect((await screen.findByText(message)).getAttribute("role")).toBe("alert");
  });

  it("refuses a pasted text over 1,000,000 characters whole and keeps the text read before", async () => {
    const { user } = await setup();
    const small = "Date,Description,Amount\n2026-02-20,Corner shop,-12.50";
    await paste(user, small);
    const area = screen.getByLabelText<HTMLTextAreaElement>("CSV text");
    // A browser cuts a paste at the text area's maxlength without a word; there must be none.
    expect(area.hasAttribute("maxlength")).toBe(false);
    fireEvent.change(area, { target: { value: `${small}\n2026-02-21,Kiosk,-1.${"0".repeat(1_000_000)}` } });
    expect(
      (await screen.findByText("Choose a CSV smaller than 1 MB Your CSV review is still here.")).getAttribute(
        "role",
      ),
    ).toBe("alert");
    expect(area.value).toBe(small);
    expect(screen.getByRole("button", { name: "Review 1 row" })).toBeTruthy();
  });

  it("imports a semicolon file with account lines above the header after using the detected settings", async () => {
    const { runtime, onClose, user } = await setup();
    await chooseFile(
      user,
      "Konto;DE12 3456 7890\nZeitraum;01.02.2026 - 28.02.2026\nKontostand;1.234,56\nBuchungstag;Verwendungszweck;Betrag\n03.02.2026;Miete;-850,00\n15.02.2026;Gehalt;2.450,00",
    );
    expect(await screen.findByText(/^Error: All rows must have the same number of columns/)).toBeTruthy();
    expect(
      await screen.findByText(/^Detected a file with semicolon-separated columns, its header on line 4,/),
    ).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Use detected settings" }));
    expect(
      screen.getByText("Detected settings applied. Review every transaction before importing."),
    ).toBeTruthy();
    expect((screen.getByLabelText("Column separator") as HTMLSelectElement).value).toBe(";");
    await user.click(screen.getByRole("button", { name: "Review 2 rows" }));
    expect(await screen.findByText("2026-02-03 · Other · No account")).toBeTruthy();
    expect(screen.getByText(/· Income 2450.00 EUR$/)).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Import 2 selected transactions" }));
    await waitFor(() => expect(onClose).toHaveBeenCalledWith(2, { month: "2026-02", currency: "EUR" }));
    const amounts = transactionRows(runtime.store.get().state).map(
      (r) => `${r.details.entryType} ${r.details.amount}`,
    );
    expect(amounts.sort()).toEqual(["Expense 850.00", "Income 2450.00"]);
  });

  it("joins a counterparty and a purpose column into one description, detected or chosen", async () => {
    const { user } = await setup();
    await paste(
      user,
      "Date,Counterparty,Purpose 1,Purpose 2,Amount\n2026-02-03,Landlord,Rent,February,-850\n2026-02-04,Grocer,Food,,-12",
    );
    // The detection joins the numbered purpose columns.
    expect(await screen.findByText(/descriptions written over 2 columns/)).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Use detected settings" }));
    await user.click(screen.getByRole("button", { name: "Review 2 rows" }));
    expect(await screen.findByRole("checkbox", { name: /^Rent · February · / })).toBeTruthy();
    // The counterparty joins too once chosen; the review is built again.
    await user.click(screen.getByRole("button", { name: /Join more columns into the description/ }));
    await user.click(screen.getByRole("checkbox", { name: "Counterparty column" }));
    expect(screen.queryByText(/^Import \d+ selected/)).toBeNull();
    await user.click(screen.getByRole("button", { name: "Review 2 rows" }));
    expect(await screen.findByRole("checkbox", { name: /^Landlord · Rent · February · / })).toBeTruthy();
    expect(screen.getByRole("checkbox", { name: /^Grocer · Food · / })).toBeTruthy();
  });

  it("sends a CSV that names its bank account above the header where that account's last file went", async () => {
    const { runtime, user } = await setup();
    const file = "Konto;DE44 5001 0517 5407 3249 31\nDate;Description;Amount\n2026-02-03;Rent;-850,00";
    await chooseFile(user, file, "giro.csv");
    await user.click(await screen.findByRole("button", { name: "Use detected settings" }));
    await user.type(screen.getByLabelText("Default account"), "Giro");
    await user.click(screen.getByRole("button", { name: "Review 1 row" }));
    await user.click(await screen.findByRole("button", { name: "Import 1 selected transaction" }));
    await waitFor(() =>
      expect(runtime.backend.prefs()["statementAccounts"]).toEqual({ DE44500105175407324931: "Giro" }),
    );
    cleanup();
    const again = setupWith(runtime);
    await chooseFile(again.user, file.replace("Rent;-850,00", "Water;-30,00"), "giro-march.csv");
    expect(
      await screen.findByText("The last statement of account DE44500105175407324931 went to Giro."),
    ).toBeTruthy();
    expect((screen.getByLabelText("Default account") as HTMLInputElement).value).toBe("Giro");
  });

  it("offers another encoding for a file that is not UTF-8", async () => {
    const { user } = await setup();
    // "Datum;Betrag\n01.02.2026;-5,00 €" with the euro sign as Windows-1252 byte 0x80.
    const text = "Datum;Text;Betrag\n01.02.2026;Caf\u00e9;-5,00";
    const bytes = new Uint8Array([...Array.from(text, (c) => c.charCodeAt(0))]);
    await chooseFile(user, bytes);
    const select = (await screen.findByLabelText("Encoding")) as HTMLSelectElement;
    expect(select.value).toBe("windows-1252");
    expect(await screen.findByText(/^Detected Windows-1252 \(Western European\) text/)).toBeTruthy();
  });

  it("asks before closing a loaded review and closes an empty one at once", async () => {
    const { onClose, user } = await setup();
    await user.click(screen.getByRole("button", { name: "Close import" }));
    expect(onClose).toHaveBeenCalledWith(null);
    cleanup();

    const second = await setup();
    await paste(second.user, "Date,Amount\n2026-02-01,-1");
    await second.user.click(screen.getByRole("button", { name: "Close import" }));
    const dialog = screen.getByRole("dialog", { name: "Discard CSV review?" });
    expect(
      within(dialog).getByText("Discard this CSV review? No transactions will be imported."),
    ).toBeTruthy();
    await second.user.click(within(dialog).getByRole("button", { name: "Discard review" }));
    expect(second.onClose).toHaveBeenCalledWith(null);
  });

  it("refuses to leave while a CSV is loaded, and its discard closes the panel", async () => {
    const { runtime, onClose, user } = await setup();
    await runtime.unsavedWork.saveAll();
    await paste(user, "Date,Amount\n2026-02-01,-1");
    await expect(runtime.unsavedWork.saveAll()).rejects.toThrow(
      "Finish or discard the CSV review before leaving or locking.",
    );
    const entry = runtime.unsavedWork.list().find((e) => e.title === "CSV import review");
    expect(entry?.dirty).toBe(true);
    runtime.unsavedWork.discard(entry!.id);
    expect(onClose).toHaveBeenCalledWith(null);
  });

  it("lists a mapping saved in one pane's panel in another pane's open list at once", async () => {
    const { user } = await setup(2);
    const [first, second] = screen.getAllByRole("region", { name: "Import statement" }) as [
      HTMLElement,
      HTMLElement,
    ];
    await user.click(within(second).getByText("Saved CSV mappings"));
    const offered = () =>
      within(within(second).getByLabelText("Mapping"))
        .getAllByRole("option")
        .map((option) => option.textContent);
    expect(offered()).toEqual(["Choose a saved mapping"]);

    await user.click(within(first).getByText("Or paste CSV text"));
    await user.click(within(first).getByLabelText("CSV text"));
    await user.paste("Date,Amount\n2026-02-01,-1");
    await user.click(within(first).getByRole("button", { name: "Read pasted CSV" }));
    await user.click(within(first).getByText("Saved CSV mappings"));
    await user.type(within(first).getByLabelText("Save current mapping as"), "House bank");
    await user.click(within(first).getByRole("button", { name: "Save mapping" }));
    await within(first).findByText("Mapping saved encrypted. No CSV rows were saved by this action.");
    await waitFor(() => expect(offered()).toEqual(["Choose a saved mapping", "House bank"]));
  }, 30_000);

  it("names the 100-column limit when the file is too wide to save as a mapping", async () => {
    const { user } = await setup();
    const extra = Array.from({ length: 99 }, (_, i) => `Note ${i + 1}`);
    const text = `Date,Amount,${extra.join(",")}\n2026-02-01,-1,${extra.map(() => "x").join(",")}`;
    await paste(user, text);
    await user.click(screen.getByText("Saved CSV mappings"));
    await user.type(screen.getByLabelText("Save current mapping as"), "Wide bank");
    await user.click(screen.getByRole("button", { name: "Save mapping" }));
    expect(
      await screen.findByText("A saved CSV mapping holds at most 100 columns; this file has 101."),
    ).toBeTruthy();
  }, 30_000);

  it("saves a mapping and applies it only to a file with the same headers and separator", async () => {
    const { user } = await setup();
    await paste(user, "When;What;How much\n01.02.2026;Rent;-900,00");
    await user.click(screen.getByText("Saved CSV mappings"));
    const save = screen.getByRole("button", { name: "Save mapping" }) as HTMLButtonElement;
    await user.selectOptions(screen.getByLabelText("Column separator"), "Semicolon");
    await user.selectOptions(screen.getByLabelText("Date"), "When");
    await user.selectOptions(screen.getByLabelText("Description"), "What");
    await user.selectOptions(screen.getByLabelText("Amount"), "How much");
    await user.selectOptions(screen.getByLabelText("Date format"), "DD/MM/YYYY");
    await user.selectOptions(screen.getByLabelText("Decimal separator"), "Comma (12,50)");
    expect(save.disabled).toBe(true);
    await user.type(screen.getByLabelText("Save current mapping as"), "House bank");
    await user.click(save);
    expect(
      await screen.findByText("Mapping saved encrypted. No CSV rows were saved by this action."),
    ).toBeTruthy();
    expect((screen.getByLabelText("Save current mapping as") as HTMLInputElement).value).toBe("");

    await user.selectOptions(screen.getByLabelText("Mapping"), "House bank");
    expect(screen.getByText("Headers: When · What · How much")).toBeTruthy();
    await user.selectOptions(screen.getByLabelText("Column separator"), "Comma");
    const apply = screen.getByRole("button", { name: "Apply to matching headers" }) as HTMLButtonElement;
    expect(apply.disabled).toBe(true);
    expect(screen.getByText(/^Read a CSV with these exact headers and separator first/)).toBeTruthy();

    await user.selectOptions(screen.getByLabelText("Column separator"), "Semicolon");
    expect((screen.getByLabelText("Amount") as HTMLSelectElement).value).toBe("-1");
    await user.click(apply);
    expect(screen.getByText("Mapping applied. Review every transaction before importing.")).toBeTruthy();
    expect((screen.getByLabelText("Amount") as HTMLSelectElement).value).toBe("2");
    expect((screen.getByLabelText("Date format") as HTMLSelectElement).value).toBe("DMY");
    await user.click(screen.getByRole("button", { name: "Review 1 row" }));
    expect(screen.getByText("2026-02-01 · Other · No account")).toBeTruthy();

    await user.click(screen.getByRole("button", { name: "Remove mapping" }));
    expect(
      await screen.findByText("Saved mapping removed. Imported transactions are unchanged."),
    ).toBeTruthy();
    expect(screen.queryByRole("option", { name: "House bank" })).toBeNull();
  }, 30_000);
});

describe("CsvReviewPanel: currencies outside the person's list", { timeout: 15_000 }, () => {
  it("offers to add a file's currency, then reviews its rows again so they can be imported", async () => {
    const { runtime, onClose, user } = await setup();
    await paste(
      user,
      "Date,Description,Amount,Currency\n2026-02-20,Fika,-45.50,SEK\n2026-02-21,Lunch,-120,SEK",
    );
    await user.click(screen.getByRole("button", { name: "Review 2 rows" }));
    expect(
      await screen.findAllByText(/Amount is in SEK. Only EUR, USD and GBP can be imported./),
    ).toHaveLength(2);
    const offers = screen.getByRole("group", { name: "Currencies in this file" });
    await user.click(
      within(offers).getByRole("button", { name: "Add SEK (Swedish Krona) to your currencies" }),
    );

    await screen.findByRole("button", { name: "Import 2 selected transactions" });
    expect(runtime.currencies.get().list).toEqual(["EUR", "USD", "GBP", "SEK"]);
    expect(screen.queryByRole("group", { name: "Currencies in this file" })).toBeNull();
    await user.click(screen.getByRole("button", { name: "Import 2 selected transactions" }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    const rows = transactionRows(runtime.store.get().state).map((r) => [
      amountToCents(r.details.amount, r.details.currency),
      r.details.currency,
    ]);
    expect(rows.sort()).toEqual([
      [12_000, "SEK"],
      [4550, "SEK"],
    ]);
  });

  it("offers nothing for three letters that name no currency", async () => {
    const { user } = await setup();
    await paste(user, "Date,Description,Amount,Currency\n2026-02-20,Fika,-45.50,XYZ");
    await user.click(screen.getByRole("button", { name: "Review 1 row" }));
    expect(await screen.findByText(/Amount is in XYZ. Only EUR, USD and GBP can be imported./)).toBeTruthy();
    expect(screen.queryByRole("group", { name: "Currencies in this file" })).toBeNull();
  });
});
