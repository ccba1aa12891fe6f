// The scanner identifier: the two-step change (a temporary identifier for at most fifteen
// minutes, then the confirmation), and the synchronous reads "RSINFO" and "CHECKID" that it
// rests on. These are the only places where the user-interface thread waits for the scanner, at
// most 1000 ms each.

#include "core/CSystem.h"

#include "core/ScannerSerial.h"
#include "platform/sync/CEvent.h"

bool CSystem::WaitForAnswer(CSharedValueBase& value, std::string_view request)
{
    platform::CEvent answered(platform::EventReset::Auto);
    if (!value.SubscribeEvent(&answered, true)) {
        return false;
    }
    bool arrived = false;
    if (Send(request)) {
        arrived = answered.Wait(static_cast<std::int32_t>(kSyncReadTimeout)) == platform::WaitStatus::Signalled;
    }
    (void)value.UnsubscribeEvent(&answered);
    return arrived;
}

std::int32_t CSystem::ReadScannerInfo()
{
    if (m_scannerId < 0 && WaitForAnswer(m_values.scannerInfo, "RSINFO")) {
        const CScannerInfo info = m_values.scannerInfo.Read();
        m_scannerId = ScannerIdFromSerial(info.texts[1]);
        // A new identifier has not been checked.
        m_scannerIdCheck = -1;
    }
    return m_scannerId;
}

void CSystem::CheckScannerId()
{
    // A check result belongs to the "CHECKID" it answers: none stands while the next is asked.
    m_scannerIdCheck = -1;
    if (WaitForAnswer(m_values.identifierCheck, "CHECKID")) {
        m_scannerIdCheck = m_values.identifierCheck.Read();
    }
}

int CSystem::IsScannerIdFree()
{
    if (m_scannerIdCheck < 0) {
        CheckScannerId();
    }
    return m_scannerIdCheck == 0 && IsScannerIdInRange(m_scannerId) ? 1 : 0;
}

void CSystem::SetScannerIdValue(std::int32_t identifier)
{
    if (identifier != m_scannerId) {
        m_scannerIdCheck = -1;
    }
    m_scannerId = identifier;
    RefreshCommandButtons(PaintHold::Hold);
}

bool CSystem::SetTempScannerId(int on)
{
    if (on != 0) {
        if (m_tempIdState != 0 || !IsScannerIdInRange(m_scannerId)) {
            return false;
        }
        m_commandText.Begin("TEMPID:");
        m_commandText.AddNumber(0);
        m_commandText.AddNumber(m_scannerId);
        // A line that the link refused set nothing on the scanner: no timer, and the state stays
        // 0 so that the operator may try again.
        if (!Send(m_commandText.Text())) {
            return false;
        }
        ArmTempIdTimer(static_cast<std::int32_t>(kTempScannerIdTime));
        m_tempIdConfirmed = false;
        m_tempIdState = 1;
        RefreshCommandButtons(PaintHold::Hold);
        return true;
    }
    // A confirmed identifier stays: an expiry already on its way must not drop it.
    if (m_tempIdState != 1 || m_tempIdConfirmed) {
        return false;
    }
    ArmTempIdTimer(-1);
    SendOrDrop("KILLID");
    m_tempIdState = 2;
    RefreshCommandButtons(PaintHold::Off);
    return false;
}

bool CSystem::ApplyScannerId(int on)
{
    if (on == 0 || IsScannerIdFree() != 1) {
        return false;
    }
    m_commandText.Begin("TEMPID:");
    m_commandText.AddNumber(1);
    m_commandText.AddNumber(m_scannerId);
    // A refused line confirmed nothing: the temporary identifier and its timer stay.
    if (!Send(m_commandText.Text())) {
        return false;
    }
    ArmTempIdTimer(-1);
    m_tempIdConfirmed = true;
    m_scannerIdCheck = 1;
    RefreshCommandButtons(PaintHold::Hold);
    return true;
}
