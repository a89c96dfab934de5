import { useState } from "react";
import { Field } from "../../ui/Field";
import { nameKey } from "../../money/categories";
import { CSV_ACCOUNT_MAX } from "../../money/csv/csv-columns";
import { bankAccountKey } from "../../money/statements/account-memory";
import { entrySuggestions } from "../entry/entry-suggestions";
import { useVaultState } from "../state/runtime-context";
import type { CsvPanelState, PanelAction } from "./csv-review-state";
import { rememberedText } from "./csv-review-text";

const NONE = "";
const NEW = "\u0000new";

interface Props {
  state: CsvPanelState;
  send: (action: PanelAction) => void;
}

/**
 * Which of the person's accounts the statement's account goes to (or a new one), preset
 * to where the last statement of that bank account went.
 */
export function StatementAccountChoice({ state, send }: Props) {
  const vault = useVaultState();
  const [typingNew, setTypingNew] = useState(false);
  const account = state.statement?.accounts[state.statementAccount];
  if (!account) return null;
  // The accounts of the file's currency and the account names the ledger's rows use, each once.
  const names: string[] = [];
  for (const name of entrySuggestions(vault).accounts(state.settings.currency)) {
    if (name.trim() !== "" && !names.some((n) => nameKey(n) === nameKey(name))) names.push(name);
  }
  const chosen = state.settings.account;
  const known = names.find((n) => nameKey(n) === nameKey(chosen));
  const value = typingNew || (chosen.trim() !== "" && known === undefined) ? NEW : (known ?? NONE);
  const remembered = state.accountMemory[bankAccountKey(account)];
  const fromMemory = remembered !== undefined && nameKey(remembered) === nameKey(chosen);
  const setAccount = (name: string) => send({ type: "setting", patch: { account: name } });

  return (
    <div className="csv-grid">
      <Field label="Import into account">
        {(control) => (
          <select
            {...control}
            className="select"
            value={value}
            onChange={(e) => {
              const next = e.target.value;
              setTypingNew(next === NEW);
              if (next !== NEW) setAccount(next);
              else if (known !== undefined) setAccount("");
            }}
          >
            <option value={NONE}>No account</option>
            {names.map((name) => (
              <option key={name} value={name}>
                {name}
              </option>
            ))}
            <option value={NEW}>A new account</option>
          </select>
        )}
      </Field>
      {value === NEW && (
        <Field label="New account name">
          {(control) => (
            <input
              {...control}
              type="text"
              maxLength={CSV_ACCOUNT_MAX}
              value={chosen}
              onChange={(e) => setAccount(e.target.value)}
            />
          )}
        </Field>
      )}
      {fromMemory && account.name !== "" && (
        <p className="csv-note csv-wide">{rememberedText(account.name, remembered)}</p>
      )}
    </div>
  );
}
