import { memo } from "react";
import { formatCurrency } from "../../money/amounts";
import type { RegisterEntry } from "../../money/register";
import { entryLine, entryTitle, signedText } from "./register-texts";
import { shownDay } from "../../money/day-text";

export interface RegisterRowProps {
  entry: RegisterEntry;
  currency: string;
  accountName: (id: string) => string;
  onOpen: (entry: RegisterEntry) => void;
  onCleared: (entry: RegisterEntry, cleared: boolean) => void;
}

/**
 * One register entry: its cleared box (click or Space), the main button that opens it,
 * the signed amount and the running balance after it. An adjustment came from a
 * statement and stays cleared.
 */
export const RegisterRow = memo(function RegisterRow({
  entry,
  currency,
  accountName,
  onOpen,
  onCleared,
}: RegisterRowProps) {
  const title = entryTitle(entry);
  const line = entryLine(entry, accountName);
  const adjustment = entry.kind === "adjustment";
  return (
    <div className="reg-row" data-cleared={entry.cleared}>
      <input
        type="checkbox"
        className="reg-cleared"
        aria-label={`Cleared: ${title}, ${shownDay(entry.date)}`}
        title={adjustment ? "Adjustments come from a statement and stay cleared" : "Cleared"}
        checked={entry.cleared}
        disabled={adjustment}
        onChange={(e) => onCleared(entry, e.currentTarget.checked)}
      />
      <button
        type="button"
        className="txn-main reg-main"
        data-row-main=""
        aria-keyshortcuts={adjustment ? undefined : "Delete"}
        title={`${title}\n${line}`}
        onClick={() => onOpen(entry)}
      >
        <span className="txn-text">
          <strong className="txn-title">{title}</strong>
          <span className="txn-line">{line}</span>
        </span>
      </button>
      <span className={`reg-amount${entry.amount > 0 ? " amount-in" : ""}`}>
        {signedText(entry.amount, currency)}
      </span>
      <span
        className={`reg-balance${entry.balance < 0 ? " amount-negative" : ""}`}
        aria-label={`Balance ${formatCurrency(entry.balance, currency)}`}
      >
        {formatCurrency(entry.balance, currency)}
      </span>
    </div>
  );
});
