// A test-only page module: the CSV review panel in a workspace runtime over an
// in-memory vault, with a button that opens it and the page's status line after
// it closes. Exposes the vault to tests as `window.csvHarness`. Never shipped.
import { StrictMode, useState } from "react";
import { createRoot } from "react-dom/client";
import "../../assets/app.css";
import { makeClock } from "../../app/dates/clock";
import { transactionRows } from "../../app/money/transactions";
import { registerOperations } from "../../app/register-ops";
import { seedVault } from "../../app/store/records/seed";
import { OverlayProvider } from "../../app/ui/overlays";
import { CsvReviewPanel } from "../../app/workspace/csv-review/CsvReviewPanel";
import { RuntimeProvider } from "../../app/workspace/state/runtime-context";
import { createWorkspaceRuntime } from "../../app/workspace/state/runtime";

declare global {
  interface Window {
    csvHarness: {
      transactions(): string[];
      /** Each transaction's account and title, and the accounts remembered per bank account. */
      accounts(): { rows: string[]; remembered: unknown };
      create(title: string, date: string, amount: string, entryType: "Expense" | "Income"): Promise<void>;
      undo(): Promise<void>;
      leave(): Promise<string>;
    };
  }
}

function Page() {
  const [open, setOpen] = useState(false);
  const [status, setStatus] = useState("");
  return (
    <main style={{ padding: 16 }}>
      {open ? (
        <CsvReviewPanel
          folderId={null}
          onClose={(imported) => {
            setOpen(false);
            setStatus(imported === null ? "" : `Imported ${imported} transactions.`);
          }}
        />
      ) : (
        <button type="button" className="button" onClick={() => setOpen(true)}>
          Import statement
        </button>
      )}
      <p role="status">{status}</p>
    </main>
  );
}

async function start() {
  registerOperations();
  const theme = new URLSearchParams(location.search).get("theme") ?? "light";
  document.documentElement.dataset["theme"] = theme;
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
    clock: makeClock(),
    navigate: () => undefined,
  });
  await runtime.start();
  window.csvHarness = {
    transactions: () =>
      transactionRows(runtime.store.get().state)
        .map(
          (r) =>
            `${r.details.date} ${r.details.entryType} ${r.details.amount} ${r.details.currency} ${r.record.title}`,
        )
        .sort(),
    accounts: () => ({
      rows: transactionRows(runtime.store.get().state)
        .map((r) => `${r.details.account}: ${r.record.title}`)
        .sort(),
      remembered: runtime.backend.prefs()["statementAccounts"],
    }),
    async create(title, date, amount, entryType) {
      await runtime.dispatcher.dispatch("product.record.create", {
        id: `note:${crypto.randomUUID()}`,
        title,
        body: "",
        details: {
          entryType,
          date,
          amount,
          currency: "EUR",
          category: "Other",
          account: "",
          payee: "",
          tags: "",
        },
      });
    },
    undo: () => runtime.dispatcher.undo(),
    leave: () =>
      runtime.unsavedWork.saveAll().then(
        () => "",
        (error: unknown) => (error instanceof Error ? error.message : String(error)),
      ),
  };
  const root = document.createElement("div");
  document.body.append(root);
  createRoot(root).render(
    <StrictMode>
      <OverlayProvider>
        <RuntimeProvider runtime={runtime}>
          <Page />
        </RuntimeProvider>
      </OverlayProvider>
    </StrictMode>,
  );
}

void start();
