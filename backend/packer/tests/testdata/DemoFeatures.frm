            ***********************************************************
            **        Sarvek Vocarro : K720 Request Form        **
            ***********************************************************

            K720 IC: K720A050           CUSTOMER CODE:_______________

            CUSTOMER:__________________        FILE NAME: Demo.pck

            MASK OPTION LIST:                                               
               System Clock : OSC/2
                   (User's Oscillator Clock (OSC): 8192KHz)
               Watch Dog Timer : Enable
               Low Voltage Reset : Enable
                   Reset Voltage : 1.9+/-0.2V
                   (i.e., LVR voltage is related to the internal booster output, 3V or 4V, not for the external battery voltage level)
               DAC Current : 3mA    (don't care)
               BP0 Input Type : Pull High 450K ohm
               BP0 Output Type : Open-Drain
               BP1 Input Type : Floating
               BP1 Output Type : CMOS
               BP2 Input Type : Floating
               BP2 Output Type : Open-Drain
               BP3 Input Type : Floating
               BP3 Output Type : Open-Drain
               IR Output on BP03 : Enable
               IR carrier : 38KHZ
               IR modulation : Low

            Checksum Information: 
               Program ROM Code Checksum: 149 (0~1EH 800H~FFFH)
               Demo.bin Binary Code Checksum: F3F8 (0~1007H)
               Demo.obj file Checksum: 22CC 

            Check Series ID : 1803050E0000003D2  
               2024/03/5 14:00    Customer ID: 000000    Checksum: 3D2 (800H~1007H)

            User Feature Option
            1. Oscillator Clock (OSC): 8192KHz
            2. Project Type: Kestrul
            3. Audio Output: PWM
            4. I/O Port:
               Direct Trigger: 2 BP0.0,BP1.3
               Key Matrix: 4*5 BP2.0,BP2.1,BP2.2,BP2.3 * 
                                BP3.0,BP3.1,BP3.2,BP3.3,BP4.0
               Output Pin: 1 BP5.1
            5. Lumetra Option
               No PWM: BP1.2,BP0.1
               F/W PWM: BP2.0
            6. Speech Channel: 2
               Format: PCM,ADPCM    Sample Rate: 6000,8000,10000,12000,16000,20000
            7. Midi Dual Tone: On
            8. External Notes: Enable
            9. Notes Pitch Range: C5 ~ B7
            10. Libaray Option:
               User Timer: On
               FW IR: On
               Used WRAM/Total WRAM: 32/32     Used RAM/Total RAM: 41/256
               Used ROM/Total ROM: 0/130816(words)

            ********************************************************************************
                                      Correlation check between
                       sampling rate of speech and system clock of target chip
            ********************************************************************************
            In PWM output, it will make sound better to reference suggested SR.
            PWM not alignment, please reference SpeechSRCheck.txt

            Instrument files used total ROM Size: 0(words)
            Midi files used total ROM Size: 300(words)
            Speech files used total ROM Size: 120(words)

            S/W:v 0.00.000__2255
            ===========================================================

            CUSTOMER'S   SIGNATURE:____________________DATE________

            Sarvek REPRESENTATIVE:____________________DATE________

            ===========================================================

            Quantity Information :

            MFQ Q'TY :________________  Order Q'TY :_______________

            Write down the reason if order Q'TY < MFG Q'TY :

            -----------------------------------------------------------

            Note:
              Indemnification :
              (Company) shall indemnify and hold harmless Sarvek Technology Corporation
              (Sarvek) against every claim of a third party arising from the code,
              the resources or the designs that (Company) supplies for this
              product, and against the costs, damages and fees that such a claim
              brings, including claims that the product infringes a patent, a
              copyright, a trade mark or another right of a third party.
              (Company) shall notify Sarvek in writing within one week after it
              learns of such a claim.

              IC mask retention :
              The IC mask of this product stays in the inventory of Sarvek as long
              as regular orders of the product come in every year.
              A mask for which no order has come in for two consecutive years may
              be disposed of by Sarvek without further notice.
              (Company) may ask in writing, before the two years have passed, that
              the mask be kept; Sarvek then keeps it for one or two more years as
              agreed.
              Orders of a product whose mask has been disposed of need a new mask,
              whose costs (Company) bears.
              Sarvek is not liable for any loss that (Company) suffers from the
              disposal of a mask under these terms.
              This note forms part of every order of the product and holds for
              every mask that Sarvek makes for (Company) and keeps
              in our warehouse.
