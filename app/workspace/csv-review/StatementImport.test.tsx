// @vitest-environment jsdom
import { readFileSync } from "node:fs";
import { cleanup, configure, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { makeClock } from "../../dates/clock";
import { BANK_ID_PROPERTY, notePropertyText } from "../../notes/note-properties";
import { transactionRows } from "../../money/transactions";
import { registerOperations } from "../../register-ops";
import { contentHash } from "../../store/records/content-hash";
import { seedVault } from "../../store/records/seed";
import { OverlayProvider } from "../../ui/overlays";
import { RuntimeProvider } from "../state/runtime-context";
import { createWorkspaceRuntime, type WorkspaceRuntime } from "../state/runtime";
import { seedAccount } from "../testing/finance-fixtures";
import { CsvReviewPanel } from "./CsvReviewPanel";

beforeAll(() => registerOperations());
beforeEach(() => {
  vi.spyOn(Element.prototype, "clientHeight", "get").mockImplementation(function (this: Element) {
    return this.classList.contains("virtual-list") ? 600 : 0;
  });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});
configure({ asyncUtilTimeout: 5000 });

function fixture(name: string): string {
  // Under jsdom the module URL is not a file address: the fixtures are found from the repository root.
  return readFileSync(`app/money/statements/fixtures/${name}`, "utf8");
}

async function startRuntime() {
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
  return runtime;
}

let ids = 0;
function openPanel(runtime: WorkspaceRuntime) {
  const onClose = vi.fn();
  render(
    <OverlayProvider>
      <RuntimeProvider runtime={runtime}>
        <CsvReviewPanel
          folderId={null}
          onClose={onClose}
          newId={() => `00000000-0000-4000-8000-${String(++ids).padStart(12, "0")}`}
        />
      </RuntimeProvider>
    </OverlayProvider>,
  );
  return { onClose, user: userEvent.setup() };
}

async function choose(user: ReturnType<typeof userEvent.setup>, content: string, name: string) {
  await user.upload(screen.getByLabelText("CSV file"), new File([content], name));
}

describe("statement files through the CSV review", { timeout: 15_000 }, () => {
  it("reads an OFX file with two accounts, asks which, imports it with its FITIDs and shows where the rows went", async () => {
    const runtime = await startRuntime();
    const { onClose, user } = openPanel(runtime);
    await choose(user, fixture("ofx1-two-accounts.ofx"), "bank.ofx");
    expect(
      await screen.findByText(
        "Detected an OFX statement for account FR7630004000031234567890143 in EUR with 2 transactions. The file holds 2 accounts: choose one under Account in this file.",
      ),
    ).toBeTruthy();
    await user.selectOptions(
      screen.getByLabelText("Account in this file"),
      "FR7630004000039876543210187 (EUR): 1 transaction",
    );
    await user.selectOptions(
      screen.getByLabelText("Account in this file"),
      "FR7630004000031234567890143 (EUR): 2 transactions",
    );
    await user.click(screen.getByRole("button", { name: "Review 2 rows" }));
    // Alike in every way but their FITIDs: two payments, neither a duplicate.
    expect(
      await screen.findByText(
        "2 selected · 0 possible duplicates · 0 invalid. Duplicates start unchecked; select one only if it is a separate payment. Review again to refresh duplicate checks.",
      ),
    ).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Import 2 selected transactions" }));
    await waitFor(() => expect(onClose).toHaveBeenCalledWith(2, { month: "2024-03", currency: "EUR" }));
    const stored = transactionRows(runtime.store.get().state);
    expect(stored.map((r) => notePropertyText(r.record, BANK_ID_PROPERTY)).sort()).toEqual([
      "ofx:FR7630004000031234567890143:A1",
      "ofx:FR7630004000031234567890143:A2",
    ]);
    expect(runtime.dispatcher.undoList()).toHaveLength(1);

    // Edited since, the imported rows are still known by their FITIDs.
    const first = stored[0];
    if (!first) throw new Error("nothing stored");
    const edited = await runtime.dispatcher.dispatch("money.transaction.update", {
      id: first.record.id,
      baseDetails: notePropertyText(first.record, "vanta-product-details"),
      baseTitle: first.record.title ?? "",
      baseBody: contentHash(""),
      details: { ...first.details, amount: "13.00", payee: "Boulangerie du coin" },
      title: "Boulangerie du coin",
      body: "",
    });
    expect(edited).toBeTruthy();
    cleanup();
    const again = openPanel(runtime);
    await choose(again.user, fixture("ofx1-two-accounts.ofx"), "bank.ofx");
    await again.user.click(await screen.findByRole("button", { name: "Review 2 rows" }));
    expect(await screen.findByText(/^0 selected · 2 possible duplicates · 0 invalid\./)).toBeTruthy();
  });

  it("maps each account of the file to one of the person's accounts or a new one, and remembers it for the next file", async () => {
    const runtime = await startRuntime();
    await seedAccount(runtime, "note:00000000-0000-4000-8000-0000000000aa", "Current account");
    const { user } = openPanel(runtime);
    await choose(user, fixture("ofx1-two-accounts.ofx"), "bank.ofx");
    const into = () => screen.getByLabelText("Import into account") as HTMLSelectElement;
    await screen.findByText(/^Detected an OFX statement/);
    expect(into().value).toBe("");
    await user.selectOptions(into(), "Current account");
    // The second account of the file starts without the first one's choice, and keeps its own.
    const inFile = screen.getByLabelText("Account in this file");
    await user.selectOptions(inFile, "FR7630004000039876543210187 (EUR): 1 transaction");
    expect(into().value).toBe("");
    await user.selectOptions(into(), "A new account");
    await user.type(screen.getByLabelText("New account name"), "Savings book");
    await user.selectOptions(inFile, "FR7630004000031234567890143 (EUR): 2 transactions");
    expect(into().selectedOptions[0]?.textContent).toBe("Current account");
    await user.selectOptions(inFile, "FR7630004000039876543210187 (EUR): 1 transaction");
    expect((screen.getByLabelText("New account name") as HTMLInputElement).value).toBe("Savings book");

    await user.click(screen.getByRole("button", { name: "Review 1 row" }));
    await user.click(await screen.findByRole("button", { name: "Import 1 selected transaction" }));
    await waitFor(() => expect(transactionRows(runtime.store.get().state)).toHaveLength(1));
    expect(transactionRows(runtime.store.get().state)[0]?.details.account).toBe("Savings book");
    await waitFor(() =>
      expect(runtime.backend.prefs()["statementAccounts"]).toEqual({
        FR7630004000039876543210187: "Savings book",
      }),
    );

    // The next file of that bank account goes to the same account, and says why.
    cleanup();
    const again = openPanel(runtime);
    await choose(again.user, fixture("ofx1-two-accounts.ofx"), "bank.ofx");
    await screen.findByText(/^Detected an OFX statement/);
    expect(into().value).toBe("");
    await again.user.selectOptions(
      screen.getByLabelText("Account in this file"),
      "FR7630004000039876543210187 (EUR): 1 transaction",
    );
    // Its rows are in the ledger now: the account is one of the choices.
    expect(into().selectedOptions[0]?.textContent).toBe("Savings book");
    expect(
      screen.getByText("The last statement of account FR7630004000039876543210187 went to Savings book."),
    ).toBeTruthy();
  });

  it("shows a row the reader could not read as an invalid row with its line, and imports the others", async () => {
    const runtime = await startRuntime();
    const { user } = openPanel(runtime);
    await choose(
      user,
      "!Type:CCard\nD14.02.2024\nT-9,90\nPStreaming\n^\nD15.02.2024\nT12.3456\nPOdd\n^\n",
      "card.qif",
    );
    await user.click(await screen.findByRole("button", { name: "Review 2 rows" }));
    expect(
      await screen.findByText(
        "Row 6: Use an amount of at most nine digits before the decimal separator and at most two decimals",
      ),
    ).toBeTruthy();
    expect(screen.getByRole("checkbox", { name: /Streaming/ })).toBeTruthy();
  });

  it("recognises a pasted MT940 statement", async () => {
    const runtime = await startRuntime();
    const { user } = openPanel(runtime);
    await user.click(screen.getByText("Or paste CSV text"));
    await user.click(screen.getByLabelText("CSV text"));
    await user.paste(fixture("mt940-nl-codes.940"));
    await user.click(screen.getByRole("button", { name: "Read pasted CSV" }));
    expect(
      await screen.findByText(
        "Detected an MT940 statement for account NL91ABNA0417164300 in EUR with 2 transactions.",
      ),
    ).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Review 2 rows" }));
    expect(await screen.findByText(/^2 selected · 0 possible duplicates · 0 invalid\./)).toBeTruthy();
  });

  it("keeps what it had when the next file cannot be read, and names the element at fault", async () => {
    const runtime = await startRuntime();
    const { user } = openPanel(runtime);
    await choose(user, fixture("camt053-v02-batch.xml"), "march.xml");
    await user.click(await screen.findByRole("button", { name: "Review 4 rows" }));
    await screen.findByText(/^4 selected/);
    await choose(user, '<?xml version="1.0"?>\n<Document>\n<BkToCstmrStmt>\n<Stmt>\n', "broken.xml");
    expect(
      await screen.findByText(
        "Error: The file ends before </Stmt> (opened on line 4) Your CSV review is still here.",
      ),
    ).toBeTruthy();
    expect(screen.getByText(/^4 selected/)).toBeTruthy();
    expect(screen.getByText("march.xml")).toBeTruthy();
  });
});
